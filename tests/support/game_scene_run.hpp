#pragma once
// The real game scene from a fresh install (an empty data folder), with the app's services, for
// tests that play a level through the player's own inputs: the autoplay bot, or a test's own
// touches and taps on the level's controls.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/ui_system.hpp"

namespace test_support {

class game_scene_run {
 public:
  game_scene_run() : keys_(engine::key_store::open(folder_.path() / "data")) {
    trackshot::register_all_components(registry_);
    engine::ui_system::set_registry(&registry_);
    services_.keys = &keys_;
    services_.input = &input_;
  }
  ~game_scene_run() { engine::ui_system::set_registry(nullptr); }
  game_scene_run(const game_scene_run&) = delete;
  game_scene_run& operator=(const game_scene_run&) = delete;

  // A new runner on the game scene with the seed; the keys stay as they are.
  engine::scene_runner& runner(std::uint64_t seed = 1) {
    runner_ = std::make_unique<engine::scene_runner>(
        registry_, services_, engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", seed, 1.0f / 60.0f});
    return *runner_;
  }

  // A new runner whose scene starts on `level`, as when a player picks it in the level list; not
  // yet loaded.
  engine::scene_runner& runner_at(int level, std::uint64_t seed = 1) {
    keys_.set_int("Level", level);
    keys_.set_int(trackshot::GameManager::picked_level_key, level);
    return runner(seed);
  }

  // Runs frames of the last runner at the fixed frame delta.
  void frames(int n) {
    for (int i = 0; i < n; ++i) runner_->step();
  }

  // The bot plays one level from a fresh install.
  trackshot::autoplay_result autoplay(int level, std::uint64_t seed = 1, bool fire = true) {
    keys_.delete_all();
    trackshot::autoplay_options o;
    o.level = level;
    o.levels = 1;
    o.fire = fire;
    std::ostringstream out;
    const std::vector<trackshot::autoplay_result> results = trackshot::autoplay(o, runner(seed), &out);
    lines = out.str();
    return results.empty() ? trackshot::autoplay_result{} : results.front();
  }

  engine::key_store& keys() { return keys_; }
  engine::input_state& input() { return input_; }
  // The lines the last autoplay printed.
  std::string lines;

 private:
  trackshot_test::scratch_folder folder_;
  engine::component_registry registry_;
  engine::key_store keys_;
  engine::input_state input_;
  engine::scene_services services_;
  std::unique_ptr<engine::scene_runner> runner_;
};

}  // namespace test_support
