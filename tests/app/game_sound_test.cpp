// The shipped game scene heard through the app's audio service: what the player does in the
// first level reaches the output that the app gives the scene.

#include <gtest/gtest.h>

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

class GameSound : public ::testing::Test {
 protected:
  GameSound() {
    trackshot::register_all_components(registry);
    engine::ui_system::set_registry(&registry);
    input.set_mouse_as_touch(true);
    input.set_screen_size(720, 1280);
    runner = std::make_unique<engine::scene_runner>(
        registry, engine::scene_services{.keys = &keys, .analytics = &analytics, .input = &input, .audio = &audio},
        engine::scene_runner::settings{.scene_file = std::string(TRACKSHOT_SOURCE_DIR) + "/scenes/game.scene.json"});
    std::string problems;
    for (const auto& e : runner->load()) problems += e.message + "\n";
    EXPECT_TRUE(runner->loaded()) << problems;
  }
  ~GameSound() override { engine::ui_system::set_registry(nullptr); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runner->step();
  }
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

TEST_F(GameSound, TheMenuIsQuietUntilThePlayerStarts) {
  frames(60);
  EXPECT_TRUE(audio.plays().empty()) << heard();
}

TEST_F(GameSound, WalkingTheFirstLevelPlaysFootstepsFromTheSoundManager) {
  start_level();
  frames(180);
  EXPECT_GT(audio.play_count("footstep"), 0) << heard();
  for (const auto& p : audio.plays()) {
    EXPECT_GT(p.volume, 0.0f) << p.clip;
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
  enemies.front()->get_transform().set_position(cam.position() + cam.forward() * 6.0f - engine::vec3{0, 1, 0});
  audio.clear();
  input.inject_touch(0, engine::touch_phase::began, {360, 640});
  frames(30);
  input.inject_touch(0, engine::touch_phase::ended, {360, 640});
  frames(2);
  EXPECT_GT(audio.play_count("shot"), 0) << heard();
}

}  // namespace
}  // namespace app_test
