// The Vault in the game scene, played through a finger: grime keeps the keys from being
// pressed until the brush has wiped it, and a player who does nothing never opens the vault.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "core/LevelTimer.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using engine::vec2;

class VaultLevel : public ::testing::Test {
 protected:
  // Both level keys are set before the scene loads, so that it opens on the Vault.
  // GameManager::ins is used only after the load and two frames, and a failed load ends the set-up
  // before that pointer is touched.
  void SetUp() override {
    trackshot::register_all_components(registry_);
    engine::ui_system::set_registry(&registry_);
    keys_.set_int("Level", 7);
    keys_.set_int(trackshot::GameManager::picked_level_key, 7);
    runner_ = std::make_unique<engine::scene_runner>(
        registry_, engine::scene_services{.keys = &keys_, .input = &input_},
        engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", 1, 1.0f / 60.0f});
    ASSERT_TRUE(runner_->load().empty());
    step(2);
    trackshot::GameManager::ins->play();
    step(2);
  }
  // The UI system holds a plain pointer to registry_, which dies with the fixture, so it is
  // cleared after each test.
  void TearDown() override { engine::ui_system::set_registry(nullptr); }

  void step(int n = 1) {
    for (int i = 0; i < n; ++i) runner_->step();
  }
  // The result is dereferenced unchecked, so the path must exist in the scene. Inactive objects
  // must be found too: the wiped grime is looked up after it has been hidden.
  engine::game_object& find(const std::string& path) { return *runner_->current().find(path); }
  vec2 centre(const std::string& path) { return find(path).get_component<engine::rect_layout>()->screen_rect().center(); }
  // Press and release are each given two frames, so the UI sees them as separate events.
  void tap(vec2 at) {
    input_.inject_touch(0, engine::touch_phase::began, at);
    step(2);
    input_.inject_touch(0, engine::touch_phase::ended, at);
    step(2);
  }
  // Presses the brush and moves it by `by`, 20 pixels a frame, then lets go.
  void drag_brush(vec2 by) {
    vec2 at = centre("#brush");
    input_.inject_touch(0, engine::touch_phase::began, at);
    step();
    const vec2 step_by = by / 20.0f;
    // The first of the 21 moves only starts the drag and the brush follows the other 20, each a
    // twentieth of `by`. For `by` = (200, 0) the finger moves 22 pixels, then twenty times 10, so
    // it ends 222 from the press and the brush 200.
    for (int i = 0; i < 21; ++i) {
      at += step_by + (i == 0 ? vec2{12, 0} : vec2{0, 0});  // the first move starts the drag
      input_.inject_touch(0, engine::touch_phase::moved, at);
      step();
    }
    input_.inject_touch(0, engine::touch_phase::ended, at);
    step(3);
  }
  [[nodiscard]] std::string typed() { return find("#code_entry").get_component<engine::input_field>()->text(); }

  // The runner is given pointers to the keys and the input, so it is declared last and therefore
  // destroyed first.
  engine::component_registry registry_;
  engine::key_store keys_ = engine::key_store::in_memory();
  engine::input_state input_;
  std::unique_ptr<engine::scene_runner> runner_;
};

TEST_F(VaultLevel, AKeyUnderGrimeTakesNoTapUntilTheBrushWipesIt) {
  const std::string key = "/Levels/Vault/VaultUI/Keypad/Key5";
  const std::string grime = "/Levels/Vault/VaultUI/Dust5";
  tap(centre(key));
  EXPECT_EQ(typed(), "") << "the grime took the tap";
  ASSERT_TRUE(find(grime).active_self());
  drag_brush(centre(grime) - centre("#brush"));
  EXPECT_FALSE(find(grime).active_self()) << "the brush wiped it";
  // Left on the wiped spot, the brush would itself lie over the key and could take the next tap.
  drag_brush(vec2{70, 660} - centre("#brush"));  // out of the way again
  tap(centre(key));
  EXPECT_EQ(typed(), "5");
}

TEST_F(VaultLevel, APlayerWhoDoesNothingNeverOpensTheVault) {
  // At 60 frames a second this is one minute of play without any touch.
  step(60 * 60);
  EXPECT_FALSE(trackshot::GameManager::ins->CheckLevelCompletion);
  EXPECT_EQ(typed(), "");
}

TEST_F(VaultLevel, TheAlarmFailsAStalledPlayerOnceWhenTheTimeRunsOut) {
  auto& timer = *find("#code_lock").get_component<trackshot::LevelTimer>();
  auto& label = *find("#vault_timer").get_component<engine::text_label>();
  step(60 * 60);
  // Half a minute left after one minute means a limit of 90 seconds. The 31 seconds that follow
  // end about a second past it, and the label must stay at 0:00 instead of going below.
  EXPECT_EQ(label.get_text(), "0:30");
  EXPECT_FALSE(timer.TimeUp);
  step(60 * 31);
  EXPECT_TRUE(timer.TimeUp);
  EXPECT_EQ(label.get_text(), "0:00");
  step(60 * 3);
  EXPECT_TRUE(find("#loss_panel").active_self()) << "the level failed when the time ran out";
}

}  // namespace
