// Walls that burst, their watchers, and charges.

#include <gtest/gtest.h>

#include <vector>

#include "support/combat_arena.hpp"
#include "platform/input/input_state.hpp"
#include "props/explosives/CheckForExplosion.hpp"
#include "props/explosives/DestroyWall.hpp"
#include "props/explosives/ExplodeNow.hpp"

namespace {

using combat_test::arena;
using engine::vec3;

// The arena's scene holds the objects behind these pointers, so a wall must not be used after its
// arena is gone.
struct wall {
  engine::game_object* object;
  trackshot::DestroyWall* script;
  std::vector<engine::rigid_body*> pieces;
};

// Stands the pieces side by side along X as children of the wall. For a wall at (0, 0, 10) they
// sit at (0, 0.5, 10), (1, 0.5, 10) and (2, 0.5, 10), and their 0.9 width leaves a 0.1 gap between
// neighbours. A null parent puts the wall under the arena's level.
wall add_wall(arena& a, vec3 at, int pieces = 3, engine::game_object* parent = nullptr) {
  wall w{};
  w.object = &a.object("Wall", at, parent);
  for (int i = 0; i < pieces; ++i) {
    auto& piece = a.object("Piece", at + vec3{float(i), 0.5f, 0}, w.object);
    auto& body = piece.add_component<engine::rigid_body>();
    // Kinematic bodies hang in place without a floor, and the tests read this same flag to tell
    // whether a piece has been freed.
    body.set_is_kinematic(true);
    piece.add_component<engine::box_collider>().set_size({0.9f, 0.9f, 0.3f});
    w.pieces.push_back(&body);
  }
  w.script = &w.object->add_component<trackshot::DestroyWall>();
  return w;
}

void set_ranges(trackshot::DestroyWall& w, float speed, vec3 lo, vec3 hi) {
  w.ForceSpeed = speed;
  w.MinXForce = lo.x, w.MaxXForce = hi.x;
  w.MinYForce = lo.y, w.MaxYForce = hi.y;
  w.MinZForce = lo.z, w.MaxZForce = hi.z;
}

TEST(DestroyWall, BurstsOnceWithVelocitiesFromItsRanges) {
  arena a;
  wall w = add_wall(a, {0, 0, 10});
  // Each velocity component is a draw from its range times the speed: x from -1..1 gives -2..2, y
  // from 3..5 gives 6..10 and z from 4..6 gives 8..12, which are the bounds checked below.
  set_ranges(*w.script, 2, {-1, 3, 4}, {1, 5, 6});
  a.start();
  a.frames(2);
  w.script->Boom();
  EXPECT_TRUE(w.script->IsBoom);
  for (engine::rigid_body* body : w.pieces) {
    EXPECT_FALSE(body->is_kinematic());
    const vec3 v = body->velocity();
    EXPECT_GE(v.x, -2);
    EXPECT_LE(v.x, 2);
    EXPECT_GE(v.y, 6);
    EXPECT_LE(v.y, 10);
    EXPECT_GE(v.z, 8);
    EXPECT_LE(v.z, 12);
  }
  // A second Boom draws nothing and frees nothing.
  w.pieces[0]->set_is_kinematic(true);
  // The first piece was just made kinematic by hand, so a Boom that ran its steps again would
  // clear the flag.
  w.script->Boom();
  EXPECT_TRUE(w.pieces[0]->is_kinematic());
}

TEST(DestroyWall, ZeroRangesOrZeroSpeedStillTurnThePiecesLoose) {
  struct row {
    float speed;
    vec3 lo, hi;
  };
  // One factor is zero in each row, 0 times 1..2 and then 5 times 0, so the launch velocity is
  // zero either way and only gravity can move the pieces.
  for (const row& r : std::vector<row>{{0, {1, 1, 1}, {2, 2, 2}}, {5, {0, 0, 0}, {0, 0, 0}}}) {
    arena a;
    wall w = add_wall(a, {0, 0, 10});
    set_ranges(*w.script, r.speed, r.lo, r.hi);
    a.start();
    a.frames(1);
    const float y0 = w.pieces[0]->get_transform().position().y;
    w.script->Boom();
    // Read before another frame runs, because gravity would already have added to the velocity by
    // then.
    EXPECT_TRUE(engine::approximately(w.pieces[0]->velocity(), vec3{0, 0, 0}));
    a.run_for(0.5);
    EXPECT_LT(w.pieces[0]->get_transform().position().y, y0 - 0.5f) << "falls under gravity";
  }
}

TEST(DestroyWall, TaggedWallCountsAsAnEnemyUntilItBursts) {
  struct row {
    int other_enemies;
    bool completes;
  };
  // With no guard the count goes from 1 to 0 and the level completes; with one guard it goes from
  // 2 to 1 and the level stays open.
  for (const row& r : std::vector<row>{{0, true}, {1, false}}) {
    arena a;
    wall w = add_wall(a, {0, 0, 10});
    w.object->set_tag("Enemy");
    for (int i = 0; i < r.other_enemies; ++i) a.object("Guard", {5, 0, 10}).set_tag("Enemy");
    a.start();
    a.frames(2);
    ASSERT_EQ(a.gm->AllEnemies, 1 + r.other_enemies);
    w.script->Boom();
    EXPECT_TRUE(w.object->compare_tag("Untagged"));
    EXPECT_EQ(a.gm->AllEnemies, r.other_enemies);
    EXPECT_EQ(a.gm->CheckLevelCompletion, r.completes);
  }
}

TEST(DestroyWall, SpaceKeyBurstsThePiecesButLeavesTheWallStanding) {
  arena a;
  wall w = add_wall(a, {0, 0, 10});
  w.object->set_tag("Enemy");
  // Equal lower and upper bounds leave nothing to chance: the upward draw is 2.
  set_ranges(*w.script, 1, {0, 2, 0}, {0, 2, 0});
  a.start();
  a.frames(2);
  engine::input_state::of(a.s).set_key("space", true);
  a.frames(1);
  // The key frees the pieces but skips the bookkeeping of Boom(): IsBoom, the tag and the enemy
  // count stay as they were, so the wall still counts as an enemy.
  EXPECT_FALSE(w.pieces[1]->is_kinematic());
  EXPECT_FALSE(w.script->IsBoom);
  EXPECT_TRUE(w.object->compare_tag("Enemy"));
  EXPECT_EQ(a.gm->AllEnemies, 1);
}

TEST(CheckForExplosion, ShowsTheEffectForASecondThenClearsThePieces) {
  arena a;
  auto& watcher_obj = a.object("Watcher", {0, 0, 10});
  auto& effect = a.object("Effect", {0, 1, 10}, &watcher_obj);
  effect.set_active(false);
  wall w = add_wall(a, {0, 0, 10}, 2, &watcher_obj);
  auto& watcher = watcher_obj.add_component<trackshot::CheckForExplosion>();
  // The watcher learns of the burst through this reference; the test calls nothing on the watcher
  // itself.
  watcher.DestroyWallScript = w.script;
  a.start();
  a.run_for(1);
  EXPECT_FALSE(effect.active_self()) << "nothing happens while the wall stands";
  w.script->Boom();
  a.frames(1);
  // The delays below count from the end of the frame in which the watcher noticed the burst, not
  // from Boom().
  const double seen = a.now();
  EXPECT_TRUE(effect.active_self());
  EXPECT_TRUE(watcher.DisableScript);
  struct sample {
    double after;
    bool effect, wall;
  };
  // The effect goes about 1 second after the burst is seen and the wall about 3 seconds later. The
  // 0.05 margins are three frames wide. Rows must stay in rising time order, since run_until only
  // moves forward.
  for (const sample& s : std::vector<sample>{{0.95, true, true}, {1.05, false, true}, {3.95, false, true},
                                             {4.05, false, false}}) {
    a.run_until(seen + s.after);
    SCOPED_TRACE(s.after);
    EXPECT_EQ(effect.active_self(), s.effect);
    EXPECT_EQ(w.object->active_self(), s.wall);
  }
  EXPECT_FALSE(watcher.enabled());
}

struct charge {
  engine::game_object* object;
  trackshot::ExplodeNow* script;
  engine::game_object* zone;
  engine::game_object* blast;
  engine::game_object* casing;
};

// The zone and blast start hidden and the casing starts visible, so all three have to change state
// when the charge goes off.
charge add_charge(arena& a) {
  charge c{};
  c.object = &a.object("Charge", {0, 0, 10});
  c.object->set_tag("Explosive");
  c.zone = &a.object("Zone", {0, 0, 10}, c.object);
  c.zone->set_active(false);
  c.blast = &a.object("Blast", {0, 0, 10}, c.object);
  c.blast->set_active(false);
  c.casing = &a.object("Casing", {0, 0, 10}, c.object);
  c.script = &c.object->add_component<trackshot::ExplodeNow>();
  c.script->TriggerZone = c.zone;
  c.script->ExplosionParticles = &c.blast->get_transform();
  c.script->ObjToDeactive = {c.casing};
  return c;
}

TEST(ExplodeNow, DamageZoneIsActiveForExactlyOneSecond) {
  arena a;
  charge c = add_charge(a);
  a.start();
  a.frames(5);
  c.script->Boom();
  const double boom = a.now();
  EXPECT_TRUE(c.zone->active_self());
  EXPECT_TRUE(c.blast->active_self());
  EXPECT_FALSE(c.casing->active_self());
  // Whole frames are run, so the checks fall 58 and 61 frames after the boom, on either side of
  // the 60 that make a second.
  a.run_until(boom + 1 - 2 * combat_test::frame_dt);
  EXPECT_TRUE(c.zone->active_self());
  a.run_until(boom + 1 + combat_test::frame_dt);
  EXPECT_FALSE(c.zone->active_self());
  EXPECT_TRUE(c.blast->active_self()) << "the effect stays as it is";
}

TEST(ExplodeNow, SettingItOffAgainReplaysEveryStep) {
  arena a;
  charge c = add_charge(a);
  a.start();
  a.frames(1);
  c.script->Boom();
  // Two seconds outlast the zone's one, so it is off again before the second Boom.
  a.run_for(2);
  // Without this the casing would still be inactive from the first Boom, and the check below would
  // pass even if the second did nothing.
  c.casing->set_active(true);
  c.script->Boom();
  EXPECT_TRUE(c.zone->active_self());
  EXPECT_FALSE(c.casing->active_self());
  a.run_for(1.1);
  EXPECT_FALSE(c.zone->active_self());
}

}  // namespace
