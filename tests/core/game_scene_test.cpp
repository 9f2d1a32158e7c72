// The shipped game scene, loaded from its file and played through its own controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "core/MyPlayerPos.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/services/null_analytics.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_system.hpp"

namespace core_test {
namespace {

using engine::game_object;
using trackshot::GameManager;

// The registry, keys and analytics last for a whole test, while the runner and its scene are
// replaced at each start_game. A test can therefore set keys before a start and read back
// afterwards what the game left in them.
class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() {
    trackshot::register_all_components(registry);
    engine::ui_system::set_registry(&registry);
  }
  // This body runs before the members are destroyed, so the interface system drops its pointer
  // while the registry still exists.
  ~GameSceneTest() override { engine::ui_system::set_registry(nullptr); }

  // A fresh process on the same saved keys.
  void start_game() {
    // The old runner goes first. Assigning straight over it would build the new one while the old
    // scene was still alive on the same keys.
    runner.reset();
    runner = std::make_unique<engine::scene_runner>(
        registry, engine::scene_services{.keys = &keys, .analytics = &analytics},
        engine::scene_runner::settings{.scene_file = std::string(TRACKSHOT_SOURCE_DIR) + "/scenes/game.scene.json"});
    std::string problems;
    // The messages are gathered but shown only if the scene did not load; an error that still
    // leaves a loaded scene does not fail the start. The assertion leaves this function alone, so
    // the calling test goes on after it.
    for (const auto& e : runner->load()) problems += e.message + "\n";
    ASSERT_TRUE(runner->loaded()) << problems;
  }
  engine::scene& scene() { return runner->current(); }
  GameManager& gm() { return *GameManager::ins; }
  // A missing id throws with its name, which ends the test there instead of letting a null
  // reference spread.
  game_object& by_id(std::string_view id) {
    game_object* o = scene().find_by_id(id);
    if (!o) throw std::runtime_error("no object #" + std::string(id));
    return *o;
  }
  void click(std::string_view id) {
    std::string error;
    EXPECT_TRUE(engine::ui_events::click(by_id(id), &error)) << id << ": " << error;
  }
  void run_seconds(float s) {
    // Adding a half rounds to the nearest whole frame. At 0.02 s a frame, one second gives 50
    // steps even if the division lands just under 50.
    const int n = static_cast<int>(s / runner->frame_dt() + 0.5f);
    for (int i = 0; i < n; ++i) runner->step();
  }
  std::string text_of(std::string_view id) { return by_id(id).get_component<engine::text_label>()->get_text(); }
  // Gives the lowest active index, or -1 when no level is active. A second active level would go
  // unnoticed here.
  int active_level() {
    const auto& levels = gm().Levels;
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (levels[i]->active_self()) return static_cast<int>(i);
    return -1;
  }

  engine::component_registry registry;
  engine::key_store keys = engine::key_store::in_memory();
  engine::null_analytics analytics;
  std::unique_ptr<engine::scene_runner> runner;
};

TEST_F(GameSceneTest, TheSceneHoldsEveryLevelInactiveWithAStartPoseAndEnoughRewards) {
  start_game();
  const GameManager& g = gm();
  ASSERT_GE(g.Levels.size(), 10u);
  // Eleven rewards are the floor even for ten levels; past eleven levels, each level adds one, so
  // 12 levels need 12.
  EXPECT_GE(g.Rewards.size(), std::max<std::size_t>(11, g.Levels.size()));
  EXPECT_EQ(g.LevelsText.size(), 5u);
  EXPECT_GE(g.HighlightImage.size(), 5u);
  EXPECT_EQ(g.Bullets.size(), 6u);
  for (std::size_t i = 0; i < g.Levels.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    ASSERT_TRUE(g.Levels[i]);
    EXPECT_TRUE(g.Levels[i]->get_component<trackshot::MyPlayerPos>());
    // On empty keys the start itself turns on level 0, so that one is expected active and the
    // others are not.
    EXPECT_EQ(g.Levels[i]->active_self(), i == 0);
  }
  EXPECT_EQ(g.Levels[2]->name(), "Rooftops");
  EXPECT_TRUE(by_id("main_menu").active_self());
  EXPECT_FALSE(by_id("gameplay_ui").active_self());
}

TEST_F(GameSceneTest, EveryLevelPlayedInOrderPlacesThePlayerOnGroundAtItsStartPose) {
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Each pass begins from an empty store, so nothing written during the previous level's start
    // can affect which level is chosen.
    keys.delete_all();
    keys.set_int("Level", level);
    start_game();
    ASSERT_EQ(active_level(), level);
    const auto start = gm().Levels[level]->get_component<trackshot::MyPlayerPos>();
    // Read before any frame runs, so this checks the placement itself. The later check, after a
    // second of frames, allows a quarter of a unit for settling on the ground.
    const engine::vec3 at = gm().Player->position();
    EXPECT_NEAR(engine::distance(at, start->PlayerPos), 0, 1e-3);
    // Before the start control nothing moves the player, so it must stand where it was put.
    run_seconds(1);
    EXPECT_NEAR(engine::distance(gm().Player->position(), start->PlayerPos), 0, 0.25);
  }
}

TEST_F(GameSceneTest, StartWinContinueLandsOnTheNextLevelAndTheKeysOutliveTheProcess) {
  start_game();
  runner->step();
  click("start_button");
  EXPECT_TRUE(gm().IsGameStarted);
  EXPECT_TRUE(by_id("gameplay_ui").active_self());
  EXPECT_EQ(text_of("level_txt"), "Level-1");

  // Take out whatever the level holds the way the game does, then wait out the delay.
  for (const engine::Ref<game_object>& e : scene().find_with_tag("Enemy")) e->set_tag("Untagged");
  // Changing tags tells the manager nothing by itself. The recount finds no enemy left and begins
  // the completion, which shows confetti at once and the win panel after the delay.
  gm().UpdateEnemy();
  ASSERT_TRUE(gm().CheckLevelCompletion);
  EXPECT_TRUE(by_id("confetti_0").active_self());
  // The extra tenth of a second carries the run past the delay, so rounding to whole frames cannot
  // stop just short of it.
  run_seconds(gm().LevelCompleteDelay + 0.1f);
  EXPECT_TRUE(by_id("win_panel").active_self());
  // Winning level index 0 pays reward entry 1, not entry 0. The same amount must show on the win
  // panel, in the cash label after the reload and in the saved key.
  const int reward = gm().Rewards.at(1);
  EXPECT_EQ(text_of("mission_cash"), std::to_string(reward));

  click("continue_button");
  runner->step();  // the reload comes at the end of this frame
  runner->step();
  // The count belongs to this runner, so it shows that the scene was reloaded inside the same run,
  // unlike the fresh start below.
  EXPECT_EQ(runner->reload_count(), 1);
  EXPECT_EQ(active_level(), 1);
  EXPECT_EQ(text_of("level_txt"), "Level-2");
  EXPECT_TRUE(by_id("strip_highlight_1").active_self());
  EXPECT_FALSE(by_id("strip_highlight_0").active_self());
  EXPECT_EQ(text_of("cash_txt"), std::to_string(reward));

  // The whole runner is thrown away here, so the level and cash that come back can have come only
  // from the key store.
  start_game();
  EXPECT_EQ(active_level(), 1);
  EXPECT_EQ(keys.get_int("Level"), 1);
  EXPECT_EQ(keys.get_int("Cash"), reward);
}

TEST_F(GameSceneTest, ResultButtonsAreBoundToTheReload) {
  start_game();
  for (std::string_view id : {"continue_button", "retry_button"}) {
    // The ad calls come first; the reload is the last thing a result button does.
    const auto& bindings = by_id(id).get_component<engine::button>()->on_click;
    ASSERT_FALSE(bindings.empty()) << id;
    EXPECT_EQ(bindings.back().operation, "TapToContinue") << id;
    EXPECT_EQ(bindings.back().target.get(), &gm().object()) << id;
  }
  // A loss goes through the same reload as a win but leaves the level where it was, so retry
  // starts level 0 again.
  gm().LevelFailedFunction();
  click("retry_button");
  runner->step();
  EXPECT_EQ(runner->reload_count(), 1);
  EXPECT_EQ(active_level(), 0);
}

}  // namespace
}  // namespace core_test
