/*
 * Checks the health fill and the death of the player. PlayerHealth moves the fill part of the way
 * toward a target and shows the loss once it is empty, walking refills it, and UpdateHealthBar
 * starts the death. The tests that call PlayerHealth directly do not start play and run no frames,
 * so nothing else moves the fill between their calls.
 */
#include <gtest/gtest.h>

#include "player_world.hpp"

namespace {

using player_test::last;
using player_test::plain;
using player_test::PlayerWorld;
using player_test::world_options;

// The track stays empty, so build_track returns early and the player has no waypoints to walk to.
world_options range() {
  world_options o;
  o.enemies = 1;
  return o;
}

TEST(PlayerHealthTest, EasesTheFillAThreeTimesStepFractionTowardTheTarget) {
  PlayerWorld w(range());
  struct Case {
    float from, target, after;
  };
  // One call at a 0.02 s step closes 6 % of the gap.
  for (const Case& c : {Case{0.5f, 1, 0.53f}, Case{1, 0.9f, 0.994f}, Case{0.2f, -1, 0.128f}}) {
    w.fill->set_fill_amount(c.from);
    w.player->PlayerHealth(c.target);
    // From 0.2 toward -1 the gap is 1.2, so the fill loses 0.072 and lands on 0.128.
    EXPECT_NEAR(w.fill->fill_amount(), c.after, 1e-5f) << c.from << " toward " << c.target;
  }
  EXPECT_FALSE(w.level_failed->active_self());
}

TEST(PlayerHealthTest, AFillThatReachesZeroFailsTheLevelAtEveryCall) {
  PlayerWorld w(range());
  w.fill->set_fill_amount(0.01f);
  int calls = 0;
  // The target of -1 lets the fill cross zero; easing toward exactly 0 would leave 94 % of the gap
  // at each call. The cap of 200 ends the loop if the loss never shows.
  while (!w.level_failed->active_self() && calls < 200) {
    w.player->PlayerHealth(-1);
    ++calls;
  }
  EXPECT_FLOAT_EQ(w.fill->fill_amount(), 0);
  EXPECT_TRUE(w.level_failed->active_self());
  // Not latched: the next call shows the loss again.
  w.level_failed->set_active(false);
  w.player->PlayerHealth(-1);
  EXPECT_TRUE(w.level_failed->active_self());
  EXPECT_FALSE(w.player->IsDie) << "an empty fill is not the death sequence";
}

TEST(PlayerHealthTest, WalkingHealsAHalfEmptyFill) {
  world_options o;
  o.track = {plain({0, 1, 20}), plain({0, 1, 30}), last({0, 1, 40})};
  PlayerWorld w(o);
  w.fill->set_fill_amount(0.5f);
  w.start_play();
  w.step();
  EXPECT_NEAR(w.fill->fill_amount(), 0.53f, 1e-4f);
  w.seconds(2);
  // Each of the 100 steps leaves 94 % of the gap, so 0.47 shrinks to about 0.001.
  EXPECT_GT(w.fill->fill_amount(), 0.99f);
}

TEST(PlayerHealthTest, TheInstantDeathRunsOnceAndStopsTheRunner) {
  world_options o;
  o.track = {plain({0, 1, 20}), plain({0, 1, 30}), last({0, 1, 40})};
  PlayerWorld w(o);
  auto& arms_dead = w.scene->create_object("ArmsDead", &w.camera->object());
  arms_dead.set_active(false);
  w.health->ArmsDead = &arms_dead;
  w.health->FpsCam = &w.camera->object();
  w.start_play();
  w.seconds(0.5f);

  w.player->UpdateHealthBar();
  EXPECT_TRUE(w.player->IsDie);
  EXPECT_FLOAT_EQ(w.player->WalkingSpeed, 0);
  EXPECT_TRUE(w.level_failed->active_self());
  w.step();
  EXPECT_TRUE(arms_dead.active_self()) << "the death sequence starts on the next frame";

  // A second death changes nothing: no second sequence, no second loss.
  arms_dead.set_active(false);
  // With both signs cleared by hand, a repeated death would show itself within the next three
  // frames.
  w.level_failed->set_active(false);
  w.player->UpdateHealthBar();
  w.step(3);
  EXPECT_FALSE(arms_dead.active_self());
  EXPECT_FALSE(w.level_failed->active_self());

  const engine::vec3 at = w.player_position();
  w.seconds(1);
  EXPECT_NEAR(w.player_position().z, at.z, 1e-3f) << "the dead do not walk";
}

}  // namespace
