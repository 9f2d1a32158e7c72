// First-play hints in the game scene: the hint of a level's kind shows when play starts, the
// player's next touch both dismisses it and reaches the level, and a kind once told stays
// quiet after a reload while another kind still gets its own.
#include "core/hints/FirstPlayHint.hpp"

#include <gtest/gtest.h>

#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/TouchPad.hpp"
#include "support/game_scene_run.hpp"
#include "support/screen_boxes.hpp"

namespace {

constexpr int warehouse = 0;  // walking
constexpr int rooftops = 2;   // walking
constexpr int ridge = 5;      // sniper
constexpr int vault = 7;

struct FirstPlayHints : ::testing::Test {
  test_support::game_scene_run game;
  engine::scene_runner* runner = nullptr;

  FirstPlayHints() { game.input().set_screen_size(720, 1280); }
  // Loads the level and presses start.
  void play(int level) {
    game.keys().set_int("Level", level);
    game.keys().set_int(trackshot::GameManager::picked_level_key, level);
    runner = &game.runner();
    ASSERT_TRUE(runner->load().empty());
    step(2);
    runner->current().dispatch([] { trackshot::GameManager::ins->play(); });
    step(2);
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) runner->step();
  }
  trackshot::FirstPlayHint& hint() {
    return *runner->current().find_by_id("first_play_hint")->get_component<trackshot::FirstPlayHint>();
  }
  bool box_shows() { return runner->current().find_by_id("first_play_hint_box")->active_in_hierarchy(); }
  std::string text() {
    return runner->current().find_by_id("first_play_hint_text")->get_component<engine::text_label>()->get_text();
  }
};

TEST_F(FirstPlayHints, TheKindsHintShowsAtStartAndTheNextTouchDismissesItAndReachesTheLevel) {
  play(warehouse);
  ASSERT_TRUE(box_shows());
  EXPECT_EQ(hint().showing(), "Walking");
  EXPECT_NE(text().find("drag to look around"), std::string::npos) << text();
  step(600);  // the walk to the first stop, where the look pad shows
  EXPECT_TRUE(box_shows()) << "it waits for the player";

  const engine::vec2 pad{360, 640};
  game.input().inject_touch(0, engine::touch_phase::began, pad);
  step(2);
  EXPECT_FALSE(box_shows());
  EXPECT_EQ(game.keys().get_int("HintShownWalking"), 1);
  const auto pad_object = runner->current().find_by_id("touch_pad");
  ASSERT_NE(pad_object, nullptr);
  EXPECT_TRUE(pad_object->get_component<trackshot::TouchPad>()->Hold) << "the dismissing touch holds the look pad as any touch would";
  game.input().inject_touch(0, engine::touch_phase::ended, pad);
  step(2);
}

TEST_F(FirstPlayHints, AKindToldOnceStaysQuietAndAnotherKindGetsItsOwn) {
  game.keys().set_int("HintShownWalking", 1);
  play(rooftops);
  EXPECT_FALSE(box_shows());
  EXPECT_EQ(hint().showing(), "");

  play(ridge);
  ASSERT_TRUE(box_shows());
  EXPECT_EQ(hint().showing(), "Sniper");
  EXPECT_NE(text().find("SCOPE"), std::string::npos) << text();
}

TEST_F(FirstPlayHints, AWinBeforeAnyTouchPutsItAwayUntold) {
  play(warehouse);
  ASSERT_TRUE(box_shows());
  runner->current().dispatch([] { trackshot::GameManager::ins->LevelComplete(); });
  step(2);
  EXPECT_FALSE(box_shows()) << "the confetti and the win panel are not covered";
  EXPECT_FALSE(game.keys().has("HintShownWalking")) << "not told, so told next time";
}

TEST_F(FirstPlayHints, EveryLevelHasAKindWithAText) {
  play(warehouse);
  const trackshot::FirstPlayHint& h = hint();
  const auto levels = trackshot::GameManager::ins->Levels.size();
  ASSERT_EQ(h.LevelKinds.size(), levels) << "a kind for each level of the game manager";
  ASSERT_EQ(h.Kinds.size(), h.Texts.size());
  EXPECT_EQ(h.Heights.size(), h.Kinds.size());
  for (const std::string& kind : h.LevelKinds) {
    SCOPED_TRACE(kind);
    EXPECT_NE(std::find(h.Kinds.begin(), h.Kinds.end(), kind), h.Kinds.end());
  }
}

// The Vault's hint waits for the first touch over the keypad, which is of no use before the
// plate is scratched: the plate, its code and the brush stay in view on phones of every shape.
TEST_F(FirstPlayHints, TheVaultsHintLeavesThePlateAndTheBrushInView) {
  struct screen {
    int width, height;
  };
  for (const screen s : {screen{720, 1280}, screen{1080, 2400}, screen{1170, 2532}, screen{1536, 2048}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    game.input().set_screen_size(s.width, s.height);
    game.keys().delete_all();
    play(vault);
    ASSERT_TRUE(box_shows());
    ASSERT_EQ(hint().showing(), "Vault");
    const auto extent = [&](const char* id) {
      const engine::game_object* o = runner->current().find_by_id(id);
      EXPECT_NE(o, nullptr) << id;
      return o ? test_support::screen_extent(o->get_transform()) : engine::rect{};
    };
    const engine::rect box = extent("first_play_hint_box");
    EXPECT_TRUE(test_support::on_screen(box, float(s.width), float(s.height)));
    for (const char* id : {"vault_cover", "vault_code", "brush", "code_entry", "vault_timer"})
      EXPECT_FALSE(test_support::boxes_overlap(box, extent(id))) << "the hint covers " << id;
  }
}

}  // namespace
