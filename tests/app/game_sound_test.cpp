// The shipped game scene heard through the app's audio service: what the player does in the
// first level reaches the output that the app gives the scene.

#include <gtest/gtest.h>

#include "player/walking/PlayerScript.hpp"

#include <memory>
#include <string>

#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/input/input_state.hpp"
#include "platform/services/null_analytics.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_system.hpp"

namespace app_test {
namespace {

// Runs the game scene one frame at a time against an audio output that only records what is
// played, so a test can read back each play's clip, source, volume and loop flag. Google Test
// builds a new fixture for each test, so counts start at zero. The registry and services are
// declared before the runner that is given their addresses, and members are destroyed in reverse,
// so the runner goes first while they still exist.
class GameSound : public ::testing::Test {
 protected:
  GameSound() {
    trackshot::register_all_components(registry);
    engine::ui_system::set_registry(&registry);
    input.set_mouse_as_touch(true);
    // On this 720 by 1280 screen the touch at (360, 640) in the firing test lands on the exact
    // centre.
    input.set_screen_size(720, 1280);
    runner = std::make_unique<engine::scene_runner>(
        registry, engine::scene_services{.keys = &keys, .analytics = &analytics, .input = &input, .audio = &audio},
        engine::scene_runner::settings{.scene_file = std::string(TRACKSHOT_SOURCE_DIR) + "/scenes/game.scene.json"});
    // Load errors are joined into one message. EXPECT is used because the ASSERT macros return
    // from the function and cannot be used in a constructor.
    std::string problems;
    for (const auto& e : runner->load()) problems += e.message + "\n";
    EXPECT_TRUE(runner->loaded()) << problems;
  }
  // A destructor's body runs before the members are destroyed, so the pointer set in the
  // constructor is cleared while the registry still exists.
  ~GameSound() override { engine::ui_system::set_registry(nullptr); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runner->step();
  }
  // A failed ASSERT returns from this helper only, so the calling test carries on after marking
  // the failure. The button is looked up after two frames, and the started flag is read one frame
  // after the click.
  void start_level() {
    frames(2);
    engine::game_object* start = runner->current().find_by_id("start_button");
    ASSERT_NE(start, nullptr);
    std::string error;
    ASSERT_TRUE(engine::ui_events::click(*start, &error)) << error;
    frames(1);
    ASSERT_TRUE(trackshot::GameManager::ins->IsGameStarted);
  }
  [[nodiscard]] std::string heard() const {
    std::string all;
    for (const auto& p : audio.plays()) all += p.clip + " (" + p.source + ")\n";
    return all;
  }

  engine::component_registry registry;
  engine::key_store keys = engine::key_store::in_memory();
  engine::null_analytics analytics;
  engine::input_state input;
  engine::silent_audio_output audio;
  std::unique_ptr<engine::scene_runner> runner;
};

TEST_F(GameSound, TheMenuPlaysOnlyItsMusicUntilThePlayerStartsThenThePlayMusic) {
  frames(60);
  // The size must be asserted before the plays are indexed: with no plays, element 0 would be out
  // of range.
  ASSERT_EQ(audio.plays().size(), 1u) << heard();
  EXPECT_EQ(audio.plays()[0].clip, "menu music");
  EXPECT_TRUE(audio.plays()[0].loop);
  start_level();
  frames(10);
  EXPECT_EQ(audio.play_count("play music"), 1) << heard();
}

// The sounds of the menu and the result screens: a press clicks, a win pays with the cash
// chime, a shot that reaches the player hurts and loses the level.
TEST_F(GameSound, ButtonsClickAWinChimesCashAndAHitLosesWithItsSounds) {
  start_level();
  // The single click comes from the button press inside start_level().
  EXPECT_EQ(audio.play_count("click"), 1) << heard();
  trackshot::GameManager::ins->LevelComplete();
  // Counts add up over the whole test, so after these 360 frames an exact count of 1 also fails if
  // a sound was repeated.
  frames(60 * 6);
  EXPECT_EQ(audio.play_count("level complete"), 1) << heard();
  EXPECT_EQ(audio.play_count("cash"), 1) << heard();

  engine::Ref<engine::game_object> player = runner->current().find_first_with_tag("Player");
  ASSERT_NE(player, nullptr);
  player->get_component<trackshot::PlayerScript>()->UpdateHealthBar();
  frames(1);
  EXPECT_EQ(audio.play_count("hit"), 1) << heard();
  EXPECT_EQ(audio.play_count("level failed"), 1) << heard();
}

TEST_F(GameSound, WalkingTheFirstLevelPlaysFootstepsFromTheSoundManager) {
  start_level();
  frames(180);
  // The loop below would pass on an empty list, so this check makes sure something was played.
  EXPECT_GT(audio.play_count("footstep"), 0) << heard();
  for (const auto& p : audio.plays()) {
    EXPECT_GT(p.volume, 0.0f) << p.clip;
    // Music is exempt only from the source check; its volume has already been checked above.
    if (p.source == "/Music") continue;
    EXPECT_NE(p.source.find("SoundManager"), std::string::npos) << p.clip << " from " << p.source;
  }
  EXPECT_GT(audio.master_volume(), 0.0f) << "the scene's listener should leave the output audible";
}

TEST_F(GameSound, HoldingAFingerWithAnEnemyInTheSightsFiresWithTheShotSound) {
  start_level();
  frames(600);  // to the first stop
  engine::scene& s = runner->current();
  const auto enemies = s.find_with_tag("Enemy");
  ASSERT_FALSE(enemies.empty());
  engine::game_object* sight = s.find_by_id("fps_camera");
  ASSERT_NE(sight, nullptr);
  // An enemy steps into the line of fire, its body at the cross-hair.
  const engine::transform& cam = sight->get_transform();
  // Six units along the view and one unit down: with the camera at (0, 2, 0) looking along (0, 0,
  // 1), the enemy's origin goes to (0, 1, 6).
  enemies.front()->get_transform().set_position(cam.position() + cam.forward() * 6.0f - engine::vec3{0, 1, 0});
  // Drops the plays heard while walking, so the final count covers only shots fired from here on.
  audio.clear();
  // The touch begins and ends at the same point, so the finger is held still for 30 frames.
  input.inject_touch(0, engine::touch_phase::began, {360, 640});
  frames(30);
  input.inject_touch(0, engine::touch_phase::ended, {360, 640});
  frames(2);
  EXPECT_GT(audio.play_count("shot"), 0) << heard();
}

}  // namespace
}  // namespace app_test
