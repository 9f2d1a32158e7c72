// Ridge through the player's own inputs: the bot wins it the same way for a seed, a player who
// does nothing is shot by the guard, and a sniper who fires only at the ground loses when the
// magazine and the reserve are both spent.

#include <gtest/gtest.h>

#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/rect_layout.hpp"
#include "player/walking/PlayerScript.hpp"
#include "support/game_scene_run.hpp"

namespace {

constexpr int ridge = 5;

TEST(RidgeLevel, TheBotWinsItAndTheSameSeedPlaysTheSameGame) {
  test_support::game_scene_run game;
  for (std::uint64_t seed : {1u, 6u}) {
    SCOPED_TRACE(seed);
    const trackshot::autoplay_result a = game.autoplay(ridge, seed);
    EXPECT_TRUE(a.won) << game.lines;
    EXPECT_EQ(a.level, ridge + 1);
    const trackshot::autoplay_result b = game.autoplay(ridge, seed);
    EXPECT_EQ(a.won, b.won);
    EXPECT_DOUBLE_EQ(a.game_time, b.game_time);
  }
}

TEST(RidgeLevel, APlayerWhoDoesNothingIsShotByTheGuard) {
  test_support::game_scene_run game;
  const trackshot::autoplay_result r = game.autoplay(ridge, 1, /*fire=*/false);
  EXPECT_FALSE(r.won);
  EXPECT_FALSE(r.timed_out);
}

// A player's finger on the real screen.
class sniper_at_the_ground {
 public:
  explicit sniper_at_the_ground(test_support::game_scene_run& game) : game_(game), runner_(game.runner_at(ridge)) {
    game.keys().set_int("ResetLevelProgression", ridge);
    EXPECT_TRUE(runner_.load().empty());
  }
  engine::scene& scene() { return runner_.current(); }
  void frames(int n) { game_.frames(n); }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  void tap(const char* id) {
    engine::game_object* o = scene().find_by_id(id);
    ASSERT_NE(o, nullptr) << id;
    const engine::vec2 at = o->get_component<engine::rect_layout>()->screen_rect().center();
    game_.input().inject_touch(0, engine::touch_phase::began, at);
    frames(1);
    game_.input().inject_touch(0, engine::touch_phase::ended, at);
    frames(1);
  }
  // Drags the look pad straight down, so the view drops to the ground below the perch.
  void look_down() {
    engine::vec2 at{360, 900};
    game_.input().inject_touch(0, engine::touch_phase::began, at);
    frames(1);
    for (int i = 0; i < 20; ++i) {
      at.y -= 25;
      game_.input().inject_touch(0, engine::touch_phase::moved, at);
      frames(1);
    }
    game_.input().inject_touch(0, engine::touch_phase::ended, at);
    frames(2);
  }

 private:
  test_support::game_scene_run& game_;
  engine::scene_runner& runner_;
};

TEST(RidgeLevel, ASniperWhoFiresOnlyAtTheGroundLosesWhenTheAmmunitionRunsOut) {
  test_support::game_scene_run game;
  sniper_at_the_ground play(game);
  play.frames(2);
  play.tap("start_button");
  play.seconds(0.5);
  play.look_down();
  trackshot::GameManager& gm = *trackshot::GameManager::ins;
  ASSERT_TRUE(gm.IsGameStarted);
  const int enemies = gm.AllEnemies;
  ASSERT_GT(enemies, 0);
  ASSERT_EQ(gm.CurrentBullets, 3);
  for (int shot = 0; shot < 9 && !gm.LevelFailed->active_self(); ++shot) {
    if (gm.CurrentBullets == 0) play.seconds(1.6);
    play.tap("fire_button");
    play.seconds(0.2);
  }
  EXPECT_TRUE(gm.LevelFailed->active_self());
  EXPECT_EQ(gm.CurrentBullets, 0);
  EXPECT_EQ(gm.MaxBullets, 0);
  EXPECT_EQ(gm.AllEnemies, enemies) << "no bullet found an enemy";
  EXPECT_FALSE(trackshot::PlayerScript::instance->IsDie) << "the loss is the ammunition's, not the guard's";
}

}  // namespace
