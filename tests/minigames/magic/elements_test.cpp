/*
 * Checks an element from rest to impact: it hovers to a hand, homes on the transform given to
 * Move, and on contact treats the victim by the tags of both. Elements come from the arena
 * inactive, so a test switches one on before calling Move, or lets a tapped pickup hand it out.
 * Later tests cover the source that supplies elements, and the trail and burst that dress them.
 * Each test or case has an arena to itself, so no counts carry over.
 */
#include <gtest/gtest.h>

#include "minigames/magic/ElementBurst.hpp"
#include "minigames/magic/ElementTrail.hpp"
#include "minigames/magic/magic_fixture.hpp"
#include "props/explosives/ExplodeNow.hpp"

namespace {

using magic_test::arena;
using magic_test::vec3;

vec3 at(const engine::game_object& o) { return o.get_transform().position(); }

TEST(MovingElementHover, AnUnthrownElementFliesToTheHandOfItsKind) {
  struct kind_case {
    const char* tag;
    vec3 hand;  // offset of the hand from the player, or none
    bool moves;
  };
  // Offsets are from the player's centre at (0, 1, 0): the fire hand is at (0.5, 2, 0.5), which
  // gives (0.5, 1, 0.5). An untagged element has no hand and must stay put.
  const kind_case cases[] = {{"Fire", {0.5f, 1, 0.5f}, true},
                             {"Electric", {-0.5f, 1, 0.5f}, true},
                             {"Bubble", {0, 1.5f, 0.5f}, true},
                             {"Untagged", {0, 0, 0}, false}};
  for (const auto& c : cases) {
    arena a;
    auto& ball = a.add_element(c.tag, {3, 1, 6});
    a.start();
    ball.set_active(true);
    a.run_for(0.5);
    if (c.moves)
      EXPECT_LT(engine::distance(at(ball), at(*a.player_obj) + c.hand), 0.01f) << c.tag;
    else
      EXPECT_EQ(at(ball), vec3(3, 1, 6)) << c.tag;
  }
}

TEST(MovingElementFlight, AThrownElementHomesOnAMovingTargetWhileItsSphereSwells) {
  arena a;
  auto& ball = a.add_element("Fire", {0, 1, 0});
  auto& target = a.object("Target", {0, 1, 30});
  a.start();
  ball.set_active(true);
  auto& element = *ball.get_component<trackshot::MovingElement>();
  element.Move(target.get_transform());
  a.frames(1);
  // Moved only after the flight began, so a course fixed at Move would miss it.
  target.get_transform().set_position({10, 1, 30});
  a.run_for(1);
  const vec3 to_target = engine::normalized(at(target) - at(ball));
  EXPECT_GT(to_target.x, 0.2f) << "it turned toward where the target went";
  // The path curves, so the straight distance may fall a little short of the 10 units flown.
  EXPECT_NEAR(engine::distance(at(ball), {0, 1, 0}), 10, 0.5f) << "MovingSpeed units a second";
  // One growth step every third frame at 60 frames a second: 0.02 s to wait, then a frame to
  // schedule the next.
  EXPECT_NEAR(element.Sc->radius(), 0.2f + 20 * 0.1f, 0.11f);
}

TEST(MovingElementHit, KindsOfElementAndWhatTheyDoToAWalkingEnemy) {
  struct hit_case {
    const char* tag;
    bool bubbled;
  };
  for (const hit_case& c :
       {hit_case{"Fire", false}, hit_case{"Electric", false}, hit_case{"Bubble", true}}) {
    arena a;
    auto w = a.add_walker({0, 0, 10}, 1);
    auto& effect = a.object("Burst");
    a.s.make_template(effect);
    auto& ball = a.add_element(c.tag, {0, 1, 6});
    auto& element = *ball.get_component<trackshot::MovingElement>();
    element.Explosion.emplace_back(&effect);
    a.start();
    a.play();
    ball.set_active(true);
    // HitPoint is at (0, 1.2, 10) and the ball at (0, 1, 6), so 4 units at 10 a second land well
    // inside the run below.
    element.Move(*w.mover->HitPoint);
    a.run_for(1);
    EXPECT_FALSE(ball.active_self()) << c.tag;
    EXPECT_TRUE(w.root->compare_tag("Untagged")) << c.tag;
    EXPECT_EQ(a.live(), 0) << c.tag;
    EXPECT_EQ(w.mover->MovingSpeed, 0) << c.tag;
    EXPECT_EQ(w.body->material().color, element.Mat.color) << c.tag;
    EXPECT_EQ(w.bubble->active_self(), c.bubbled) << c.tag;
    EXPECT_EQ(w.anim->enabled(), c.bubbled) << c.tag << ": a bubbled enemy keeps its animator";
    // Fire and electric hits hang their effect under the victim, while a bubble hit leaves none
    // there.
    EXPECT_EQ(w.root->get_transform().find("Burst") != nullptr, !c.bubbled)
        << c.tag << ": effects ride on the victim";
  }
}

TEST(MovingElementHit, ABubbledEnemyRisesAndStopsWalking) {
  arena a;
  auto w = a.add_walker({0, 0, 3}, 10);
  a.start();
  a.play();
  a.frames(2);
  // The state a bubble hit leaves, set by hand so that the rise is measured from a known frame: 5
  // units in one second.
  w.bubble->set_active(true);
  w.mover->MovingSpeed = 0;
  const float y = at(*w.root).y;
  a.run_for(1);
  EXPECT_NEAR(at(*w.root).y - y, 5, 0.1f);
  EXPECT_FALSE(w.anim->get_bool("Walk"));
}

TEST(MovingElementHit, ADelayedKnockOutKeepsTheEnemyCountedUntilTheDelayEnds) {
  arena a;
  auto w = a.add_walker({0, 0, 10}, 1);
  auto& ball = a.add_element("Fire", {0, 1, 8});
  auto& element = *ball.get_component<trackshot::MovingElement>();
  // With about 2 units to fly, contact comes near 0.2 seconds, so the look at 0.5 falls inside the
  // delay and the one at 1.5 after its end near 1.2.
  element.UseDelay = true;
  element.DelayDur = 1;
  a.start();
  a.play();
  ball.set_active(true);
  element.Move(*w.mover->HitPoint);
  a.run_for(0.5);
  EXPECT_EQ(w.mover->MovingSpeed, 0);
  EXPECT_TRUE(w.root->compare_tag("Enemy"));
  EXPECT_TRUE(ball.active_self());
  a.run_for(1);
  EXPECT_TRUE(w.root->compare_tag("Untagged"));
  EXPECT_FALSE(w.anim->enabled());
  EXPECT_FALSE(ball.active_self());
  EXPECT_EQ(a.live(), 0);
}

TEST(MovingElementHit, ABubbleCountsOutTheBossWithoutWoundingIt) {
  arena a;
  auto b = a.add_boss({0, 0, 12});
  auto& ball = a.add_element("Bubble", {0, 1.5f, 9});
  a.start();
  ball.set_active(true);
  ball.get_component<trackshot::MovingElement>()->Move(*b.boss->HitPoint);
  a.run_for(1);
  EXPECT_TRUE(b.root->compare_tag("Untagged"));
  // Leaving the count and losing health are separate: the tag is gone while all 100 points remain.
  EXPECT_FLOAT_EQ(b.boss->EnemyHealth, 100);
  EXPECT_FALSE(ball.active_self());
}

TEST(MovingElementHit, AFireElementWoundsTheBossAndSetsOffAnExplosive) {
  arena a;
  auto b = a.add_boss({0, 0, 12});
  auto& charge = a.object("Charge", {6, 0.5f, 8});
  charge.set_tag("Explosive");
  charge.add_component<engine::box_collider>();
  // Both children start hidden; the blast turning active is the sign that the charge went off.
  auto& zone = a.object("Zone", {6, 0.5f, 8}, &charge);
  zone.set_active(false);
  auto& blast = a.object("Blast", {6, 0.5f, 8}, &charge);
  blast.set_active(false);
  auto& boom = charge.add_component<trackshot::ExplodeNow>();
  boom.TriggerZone = &zone;
  boom.ExplosionParticles = &blast.get_transform();
  auto& at_boss = a.add_element("Fire", {0, 1.5f, 9});
  auto& at_charge = a.add_element("Fire", {4, 1, 6});
  a.start();
  at_boss.set_active(true);
  at_charge.set_active(true);
  // Two flights run side by side, one over 3 units and one over about 2.9, so a single second
  // settles both.
  at_boss.get_component<trackshot::MovingElement>()->Move(*b.boss->HitPoint);
  at_charge.get_component<trackshot::MovingElement>()->Move(charge.get_transform());
  a.run_for(1);
  EXPECT_FLOAT_EQ(b.boss->EnemyHealth, 80);
  EXPECT_TRUE(b.root->compare_tag("Enemy"));
  EXPECT_FALSE(at_boss.active_self());
  EXPECT_TRUE(blast.active_self());
  EXPECT_FALSE(at_charge.active_self());
}

TEST(FireElementSource, ARespawningSourceHandsOutANewElementAfterEachGrab) {
  arena a;
  auto f = a.add_source({2, 0.5f, 4});
  auto& next_template = a.add_element("Fire", {0, 0, 0});
  a.s.make_template(next_template);
  auto& where = a.object("SpawnHere", {2, 1.5f, 4});
  f.fire->ShouldRespawn = true;
  f.fire->TimeToRespawn = 2;
  f.fire->ObjToSpawn = &next_template;
  f.fire->WhereToInstantiate = &where.get_transform();
  a.start();
  a.tap_object(*f.pickup);
  EXPECT_EQ(a.player->Element.get(), f.element) << "the first grab hands out the scene's element";
  EXPECT_FALSE(f.pickup->active_self());
  // The grab falls in the first of the tap's two frames, so this stops about 1.92 seconds after
  // it, and the next 0.2 crosses the 2 second mark.
  a.run_for(1.9);
  EXPECT_FALSE(f.pickup->active_self());
  a.run_for(0.2);
  EXPECT_TRUE(f.pickup->active_self());
  ASSERT_TRUE(f.fire->Go);
  EXPECT_FALSE(f.fire->Go->active_self()) << "prepared, not yet handed out";

  // A tap on a pickup does nothing while canthrow is set, so the second grab needs it cleared.
  a.player->canthrow = false;  // hands emptied, as a throw would
  engine::game_object* prepared = f.fire->Go.get();
  a.tap_object(*f.pickup);
  EXPECT_EQ(a.player->Element.get(), prepared->get_component<trackshot::MovingElement>().get());
  EXPECT_TRUE(prepared->active_self());
}

TEST(FireElementSource, AOneShotSourceNeverComesBack) {
  arena a;
  auto f = a.add_source({2, 0.5f, 4});
  a.start();
  a.tap_object(*f.pickup);
  a.run_for(5);
  EXPECT_FALSE(f.pickup->active_self());
  EXPECT_FALSE(f.fire->Go);
}

TEST(ElementLooks, TheTrailShowsBehindAMovingElementOnlyAndTheBurstSwellsAndGoes) {
  arena a;
  // Untagged, so no hand draws it and it rests until the loop below moves it.
  auto& ball = a.add_element("Untagged", {0, 1, 0});
  std::vector<engine::game_object*> ghosts;
  auto& trail = ball.add_component<trackshot::ElementTrail>();
  for (int i = 0; i < 3; ++i) {
    ghosts.push_back(&a.object("Ghost", {0, 1, 0}, &ball));
    trail.Ghosts.emplace_back(ghosts.back());
  }
  auto& burst = a.object("Burst", {5, 1, 5});
  burst.add_component<engine::mesh_renderer>().material().color.a = 0.8f;
  auto& swell = burst.add_component<trackshot::ElementBurst>();
  swell.StartSize = 0.5f;
  swell.EndSize = 2.5f;
  swell.Duration = 0.5f;
  a.start();
  ball.set_active(true);
  a.frames(10);
  for (auto* g : ghosts) EXPECT_FALSE(g->active_self()) << "nothing trails an element at rest";
  for (int i = 0; i < 10; ++i) {
    // Ten steps of 0.2 carry the ball 2 units, room for the three ghosts to string out.
    ball.get_transform().translate({0, 0, 0.2f});
    a.frames(1);
  }
  // Starts from the ball, so the first ghost must lie behind it and each later one behind the one
  // before.
  float last = at(ball).z;
  for (auto* g : ghosts) {
    ASSERT_TRUE(g->active_self());
    EXPECT_LT(at(*g).z, last) << "each ghost sits further back";
    last = at(*g).z;
  }
  // 21 frames in, about 0.35 of the 0.5 seconds, the burst is partly grown and faded; another 0.5
  // carries it past its end.
  EXPECT_GT(burst.get_transform().local_scale().x, 0.5f);
  EXPECT_LT(burst.get_component<engine::mesh_renderer>()->material().color.a, 0.8f) << "it fades";
  a.run_for(0.5);
  EXPECT_EQ(a.s.find("/Level/Burst"), nullptr) << "gone after its time";
}

}  // namespace
