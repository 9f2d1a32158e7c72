// The bodyguard: it notices the player only through its line of sight, surrenders, cheats while
// the player's aim is off it, draws and fires, flees in slow motion when the player's shooting
// flag is up, and goes when it is killed.

#include <gtest/gtest.h>

#include <vector>

#include "enemies/bodyguard/guard_world.hpp"

namespace {

using engine::vec3;
using guard_test::guard;
using guard_test::world;

// Each later row changes one thing from the clear line, so a failure points to a single cause. The
// guard stands straight ahead of the player along z.
TEST(BodyGuard, NoticesThePlayerOnlyAlongAClearSightLineWithinRange) {
  struct row {
    const char* name;
    float distance;
    bool wall, preset_blind;
    bool notices;
  };
  for (const row& r : std::vector<row>{{"clear line", 10, false, false, true},
                                       {"a wall between", 10, true, false, false},
                                       {"beyond the eye's reach", 110, false, false, false},
                                       {"set never to notice", 10, false, true, false}}) {
    SCOPED_TRACE(r.name);
    world w;
    guard g = w.add_guard({0, 0, r.distance});
    // The wall stands halfway. Centred at 1.5 and 4 high, it covers the height of the guard's eye
    // at 1.6.
    if (r.wall) w.wall({0, 1.5f, r.distance / 2}, {4, 4, 0.3f});
    // Set before the start, so that the guard is already blind on its first frame.
    g.script->StopRaycaster = r.preset_blind;
    w.start();
    w.run_for(1);
    EXPECT_EQ(g.script->StartFunctions, r.notices);
    EXPECT_EQ(g.hands_up(), r.notices);
    EXPECT_EQ(w.player->ShootingActive, r.notices) << "the guard tells the player it surrendered";
    if (!r.notices) {
      g.script->HandsUp();
      EXPECT_FALSE(g.hands_up()) << "hands cannot go up before the guard has seen the player";
    }
  }
}

// The checks sit on either side of the two changes: at 1.9 and 2.1 seconds for the cheat at about
// 2, then at 6.6 and 7.2 for the draw at about 7.
TEST(BodyGuard, UnwatchedItCheatsAfterTwoSecondsAndDrawsAfterItsCheatingTime) {
  world w;
  guard g = w.add_guard({0, 0, 10});
  w.aim_at({5, 1, 20});
  w.start();
  w.run_for(1.9);
  EXPECT_TRUE(g.hands_up());
  EXPECT_FALSE(g.script->Signal);
  w.run_for(0.2);
  EXPECT_TRUE(g.script->Signal);
  EXPECT_FALSE(g.hands_up()) << "the hands come down";
  // This is the GrabSpeed set by add_guard, passed on to the animator.
  EXPECT_FLOAT_EQ(g.anim->get_float("HandsSpeed"), 0.5f);
  w.run_for(4.5);
  EXPECT_FALSE(g.script->InCombat);
  EXPECT_FALSE(g.pistol->active_self());
  w.run_for(0.6);
  EXPECT_TRUE(g.script->InCombat);
  EXPECT_TRUE(g.anim->get_bool("Aim"));
  EXPECT_TRUE(g.pistol->active_self());
}

TEST(BodyGuard, ThePlayersAimHoldsTheHandsUpAndLookingAwayRestartsTheCheat) {
  world w;
  guard g = w.add_guard({0, 0, 10});
  // A wide wall behind the guard gives the player's aim something to hit when it points past the
  // guard.
  w.wall({0, 2, 25}, {40, 6, 0.5f});
  w.aim_at({0, 1, 10});
  w.start();
  // Far longer than the seven seconds or so after which an unwatched guard has drawn.
  w.run_for(20);
  EXPECT_TRUE(g.hands_up()) << "aimed at without pause, it never cheats";
  EXPECT_FALSE(g.script->InCombat);
  EXPECT_FLOAT_EQ(g.script->Timer, 0);

  w.aim_at({6, 1, 20});
  w.run_for(3);
  EXPECT_FALSE(g.hands_up());
  EXPECT_NEAR(g.script->Timer, 3, 0.05);
  w.aim_at({0, 1, 10});
  w.frames(2);
  // Two frames of renewed aim are enough to put the hands back up and set the timer to zero.
  EXPECT_TRUE(g.hands_up());
  EXPECT_FLOAT_EQ(g.script->Timer, 0);
  w.aim_at({6, 1, 20});
  w.run_for(3);
  EXPECT_FALSE(g.script->InCombat) << "two spells of three seconds are not five uninterrupted";
}

TEST(BodyGuard, ADrawnGuardIgnoresTheAimTurnsAndFiresOnItsRhythm) {
  world w;
  guard g = w.add_guard({3, 0, 10});
  // With half a second of cheating the draw comes about 2.5 seconds after the start, just before
  // the check at 2.7.
  g.script->TimeToGetIntoAimState = 0.5f;
  w.aim_at({-8, 1, 20});
  w.start();
  w.run_for(2.7);
  ASSERT_TRUE(g.script->InCombat);
  EXPECT_FALSE(g.hands_up());
  w.aim_at({3, 1, 10});
  w.frames(3);
  EXPECT_FALSE(g.hands_up()) << "the aim no longer holds a drawn guard";
  EXPECT_TRUE(g.script->Signal);
  // Drawn at about 2.52 s: the first shot comes TimeToShoot later.
  w.run_for(0.6);
  // About 3.35 seconds have passed, short of the shot expected near 3.52; the next wait ends at
  // about 3.65, after it.
  EXPECT_FALSE(w.player->IsDie);
  w.run_for(0.3);
  EXPECT_TRUE(w.player->IsDie) << "the first shot kills";
  EXPECT_TRUE(w.failed->active_self());
  const vec3 to_player = engine::normalized(vec3{-3, 0, -10});
  EXPECT_GT(glm::dot(g.root->get_transform().forward(), to_player), 0.9f) << "it has turned to the player";
}

TEST(BodyGuard, WithTheShootingFlagUpItFleesAtOnceInSlowMotionAndFailsTheLevelOnce) {
  world w;
  guard g = w.add_guard({0, 0, 10}, {{0, 0, 14}, {6, 0, 14}});
  g.script->RunSpeed = 4;
  // The guard is blind here, so its flight can only come from the player's shooting flag.
  g.script->StopRaycaster = true;
  w.player->IsShootingMade = true;
  w.start();
  w.frames(1);
  EXPECT_TRUE(g.script->CanRun) << "before it has even seen the player";
  EXPECT_FLOAT_EQ(w.s.clock().time_scale(), 0.4f);
  EXPECT_TRUE(w.countdown->object().active_self());
  EXPECT_TRUE(g.anim->is_in_state("Run"));
  EXPECT_FALSE(g.script->InCombat);

  while (!w.failed->active_self() && w.now() < 5) w.frames(1);
  // The loop above also ends after five seconds, so this tells a real failure of the level from a
  // timeout.
  ASSERT_TRUE(w.failed->active_self());
  // The estimate is 9 / 4 = 2.25 seconds, and anything from 1.95 to 2.55 passes.
  EXPECT_NEAR(w.now(), (3.0 + 6.0) / 4.0, 0.3) << "two legs of the route at the run speed";
  // The panel is hidden by hand, so a second failure would show up as the panel coming back.
  w.failed->set_active(false);
  const vec3 stop = g.root->get_transform().position();
  w.run_for(3);
  EXPECT_FALSE(w.failed->active_self()) << "the escape fails the level once";
  EXPECT_TRUE(engine::approximately(g.root->get_transform().position(), stop));
  w.run_for(3);
  EXPECT_FLOAT_EQ(w.s.clock().time_scale(), 1) << "the slow motion lasts the game manager's Timer";
}

TEST(BodyGuard, AnEmptyEscapeRouteOnlyStartsTheSlowMotion) {
  world w;
  guard g = w.add_guard({0, 0, 10});
  // The guard is put in combat before the start, so that fleeing has to win over a guard that
  // could shoot.
  g.script->InCombat = true;
  w.player->IsShootingMade = true;
  w.start();
  w.run_for(2);
  EXPECT_TRUE(g.script->CanRun);
  EXPECT_FALSE(g.script->IsShotmade) << "a fleeing guard does not shoot";
  // Without a route there is no end to reach, and so no escape that fails the level.
  EXPECT_FALSE(w.failed->active_self());
}

TEST(BodyGuard, MarkedDeadDuringAShotItsFlashStillShowsButTheShotIsHarmless) {
  world w;
  guard g = w.add_guard({0, 0, 10});
  g.script->TimeToGetIntoAimState = 0.1f;
  // The draw comes at about 2.1 seconds, so at 2.3 the shot has begun but its one second of
  // TimeToShoot is still running.
  g.script->TimeToDestroy = 2;
  w.aim_at({8, 1, 20});
  w.start();
  w.run_for(2.3);
  ASSERT_TRUE(g.script->IsShotmade);
  // The flag is set directly, without lose_health(), so that only the effect of being marked dead
  // is tested.
  g.script->IsDied = true;
  w.run_for(1);
  EXPECT_TRUE(g.flash->active_self());
  EXPECT_FALSE(w.player->IsDie);
  w.run_for(0.25);
  EXPECT_FALSE(g.flash->active_self());
  // About 1.25 seconds after the death the body is still there; one more second takes it past the
  // two of TimeToDestroy.
  EXPECT_TRUE(g.root->active_self());
  w.run_for(1);
  EXPECT_FALSE(g.root->active_self()) << "the body goes TimeToDestroy after the death";
}

TEST(BodyGuard, ThePlayersPistolKillsItIntoARagdollAndTheCountDrops) {
  world w;
  guard g = w.add_guard({0, 0, 10});
  // A second guard stays alive, so the count goes from 2 to 1 and not to zero.
  w.add_guard({4, 0, 10});
  w.start();
  w.frames(2);
  EXPECT_EQ(w.gm->AllEnemies, 2);
  g.script->lose_health(10);
  g.script->lose_health(10);
  EXPECT_FALSE(g.script->IsDied);
  // Two hits of 10 leave the guard alive and the third kills it.
  g.script->lose_health(10);
  EXPECT_TRUE(g.script->IsDied);
  EXPECT_TRUE(g.root->compare_tag("Untagged"));
  EXPECT_EQ(w.gm->AllEnemies, 1);
  EXPECT_FALSE(g.anim->enabled());
  // Once the torso is no longer kinematic, gravity moves it, which the drop in height below
  // confirms.
  EXPECT_FALSE(g.torso->is_kinematic());
  const float y = g.torso->get_transform().position().y;
  w.run_for(1);
  EXPECT_LT(g.torso->get_transform().position().y, y) << "the body falls";
}

}  // namespace

