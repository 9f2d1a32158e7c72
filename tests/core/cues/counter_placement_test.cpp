// The enemy counter in the game scene on phones of several shapes: it keeps clear of the level
// row, the progress bar and, on Chopper, the countdown strip's flag and the helicopter's health
// bar, and stays on the screen; where nothing is in its way it stands at its own place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/scene/scene.hpp"
#include "support/game_scene_run.hpp"
#include "support/screen_boxes.hpp"

namespace {

constexpr int warehouse = 0;
constexpr int vault = 7;
constexpr int chopper = 9;

struct screen {
  const char* what;
  int width, height;
};
const std::vector<screen> screens = {
    {"720 x 1280", 720, 1280}, {"a tall 20:9 phone", 1080, 2400}, {"a taller 19.5:9 phone", 1170, 2532},
    {"a wide 3:4 screen", 1536, 2048}, {"1080 x 1920", 1080, 1920},
};

struct CounterPlacement : ::testing::Test {
  test_support::game_scene_run game;
  engine::scene_runner* runner = nullptr;

  void play(int level, const screen& s) {
    game.input().set_screen_size(s.width, s.height);
    runner = &game.runner_at(level);
    ASSERT_TRUE(runner->load().empty());
    game.frames(2);
    runner->current().dispatch([] { trackshot::GameManager::ins->play(); });
    game.frames(3);
  }
  engine::rect box(const char* id) {
    const engine::game_object* o = runner->current().find_by_id(id);
    EXPECT_NE(o, nullptr) << id;
    return o ? test_support::screen_extent(o->get_transform()) : engine::rect{};
  }
};

TEST_F(CounterPlacement, TheCounterCoversNoHudPieceOnAnyPhoneShape) {
  for (const int level : {warehouse, chopper})
    for (const screen& s : screens) {
      SCOPED_TRACE(std::string(s.what) + (level == chopper ? ", Chopper" : ", Warehouse"));
      play(level, s);
      const engine::rect counter = box("enemy_counter");
      ASSERT_GT(counter.h, 0) << "the counter does not show";
      EXPECT_TRUE(test_support::on_screen(counter, float(s.width), float(s.height)));
      std::vector<const char*> pieces = {"strip_image_3", "strip_image_4", "level_txt", "cash_txt"};
      for (const char* id : level == chopper ? std::vector<const char*>{"reach_flag", "heli_health"}
                                             : std::vector<const char*>{"progress_bar"})
        pieces.push_back(id);
      for (const char* id : pieces) EXPECT_FALSE(test_support::boxes_overlap(counter, box(id))) << "covers " << id;
    }
}

// Nothing in its way: at the top right, beside the level row.
TEST_F(CounterPlacement, WithNothingInItsWayTheCounterStandsAtItsOwnPlace) {
  play(warehouse, screens.front());
  const engine::rect counter = box("enemy_counter");
  EXPECT_NEAR(counter.x + counter.w, 706, 1);
  EXPECT_NEAR(counter.y + counter.h, 1280 - 104, 1);
}

// The Vault's one counted enemy is its door, opened by the code rather than shot: no counter.
TEST_F(CounterPlacement, AVaultWhoseGoalIsOpenedShowsNoCounter) {
  play(vault, screens.front());
  const engine::game_object* panel = runner->current().find_by_id("enemy_counter");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->active_in_hierarchy());
}

}  // namespace
