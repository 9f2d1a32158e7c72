// Chopper through the player's own inputs: the bot brings the helicopter down the same way for a
// seed, a player who never fires loses when the countdown runs out, and a finger on the screen
// both fires the mounted gun and swings it round.

#include <gtest/gtest.h>

#include "core/GameManager.hpp"
#include "modes/gunner/AkShooting.hpp"
#include "modes/gunner/HelicopterController.hpp"
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"
#include "modes/recoil/GenericRecoil.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "support/game_scene_run.hpp"

namespace {

// Plays the whole game scene at this level, twice through the autoplay bot and once with injected
// touches. The bot tests judge the result record of a finished run: won, timed out and game time.
// The touch test loads the scene itself, starts play, then holds, drags and lifts one finger while
// it watches the gun and its camera.
constexpr int chopper = 9;

TEST(ChopperLevel, TheBotBringsTheHelicopterDownAndTheSameSeedPlaysTheSameGame) {
  test_support::game_scene_run game;
  for (std::uint64_t seed : {1u, 4u}) {
    SCOPED_TRACE(seed);
    const trackshot::autoplay_result a = game.autoplay(chopper, seed);
    EXPECT_TRUE(a.won) << game.lines;
    EXPECT_EQ(a.level, chopper + 1);
    // The countdown lasts 35 seconds, so a shorter time means the win did not wait for it.
    EXPECT_LT(a.game_time, 35) << "won by the crash, before the countdown ran out";
    const trackshot::autoplay_result b = game.autoplay(chopper, seed);
    EXPECT_EQ(a.won, b.won);
    // The times are compared as exact doubles because a replay of one seed must match frame for
    // frame.
    EXPECT_DOUBLE_EQ(a.game_time, b.game_time);
  }
}

TEST(ChopperLevel, APlayerWhoNeverFiresLosesWhenTheCountdownRunsOut) {
  test_support::game_scene_run game;
  const trackshot::autoplay_result r = game.autoplay(chopper, 1, /*fire=*/false);
  EXPECT_FALSE(r.won);
  // A run that was merely cut off would also count as not won, so the two cases are told apart.
  EXPECT_FALSE(r.timed_out);
  EXPECT_NEAR(r.game_time, 35, 0.5) << "the strip's 35 seconds from the start of play";
  // The helicopter is still flying, so the loss came from the clock.
  EXPECT_FALSE(trackshot::RotaryWingCrashBehaviour::instance->IsDead);
}

TEST(ChopperLevel, AFingerOnTheScreenFiresTheGunAndADragSwingsItRound) {
  test_support::game_scene_run game;
  engine::scene_runner& runner = game.runner_at(chopper);
  ASSERT_TRUE(runner.load().empty());
  game.frames(2);
  runner.current().dispatch([] { trackshot::GameManager::ins->play(); });
  game.frames(30);
  trackshot::AkShooting& gun = *trackshot::AkShooting::instance;
  const engine::transform& view = gun.FpsCamera->get_transform();
  // This is a copy, while view is a reference that follows the camera, so the two can be compared
  // after the drag.
  const engine::vec3 ahead = view.forward();

  engine::vec2 finger{360, 640};
  game.input().inject_touch(0, engine::touch_phase::began, finger);
  game.frames(2);
  EXPECT_TRUE(gun.firing());
  EXPECT_NE(gun.recoil->rotational_offset(), engine::vec3(0)) << "the gun kicks as it fires";
  // Twenty small steps add up to 120 pixels right and 60 up, one step a frame, as a real drag
  // would arrive.
  for (int i = 0; i < 20; ++i) {
    finger += engine::vec2{6, 3};
    game.input().inject_touch(0, engine::touch_phase::moved, finger);
    game.frames(1);
  }
  // Both directions are flattened onto the ground so that the tilt does not enter the angle; about
  // +y, a turn to the right is positive.
  const engine::vec3 now = view.forward();
  EXPECT_GT(engine::signed_angle(engine::project_on_plane(ahead, {0, 1, 0}),
                                 engine::project_on_plane(now, {0, 1, 0}), {0, 1, 0}),
            5)
      << "dragging right swings the gun right";
  EXPECT_GT(now.y, ahead.y) << "dragging up tilts it up";
  game.input().inject_touch(0, engine::touch_phase::ended, finger);
  game.frames(2);
  EXPECT_FALSE(gun.firing());
}

}  // namespace
