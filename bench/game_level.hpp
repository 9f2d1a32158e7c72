#pragma once
// The game scene set up as every benchmark of a level in play sets it up: an in-memory key
// store naming the level, the game's components, the scene runner at 60 frames a second and,
// unless asked otherwise, play pressed. Each benchmark then steps it on to what it measures.

#include <memory>
#include <stdexcept>

#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/asset_roots.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace bench_support {

inline constexpr float frame_dt = 1.0f / 60.0f;
inline constexpr const char* game_scene = TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json";

inline const engine::component_registry& game_registry() {
  static const engine::component_registry r = [] {
    engine::component_registry reg;
    trackshot::register_all_components(reg);
    return reg;
  }();
  return r;
}

struct game_level {
  engine::key_store keys = engine::key_store::in_memory();
  engine::input_state input;
  // The source tree's data, so a benchmark run from any folder finds the clips and pictures.
  engine::asset_roots roots{{TRACKSHOT_SOURCE_DIR}};
  std::unique_ptr<engine::scene_runner> runner;

  // The level by its index in the game manager's list; a negative index leaves the stored
  // level as a new player's, and play unpressed leaves the game on its menu.
  explicit game_level(int index, bool press_play = true) {
    engine::ui_system::set_registry(&game_registry());
    if (index >= 0) {
      keys.set_int("Level", index);
      // From the tenth level on the game picks at random; the pick key plays this very level.
      keys.set_int(trackshot::GameManager::picked_level_key, index);
      // Arcane Keep's first throw would stand the game still on the shield hint.
      keys.set_int("TutShownForLevel5", 2);
    }
    engine::scene_services services;
    services.keys = &keys;
    services.input = &input;
    services.assets = &roots;
    runner = std::make_unique<engine::scene_runner>(game_registry(), services,
                                                    engine::scene_runner::settings{game_scene, 1, frame_dt});
    if (!runner->load().empty()) throw std::runtime_error("the game scene does not load");
    if (press_play) trackshot::GameManager::ins->play();
  }

  [[nodiscard]] engine::scene& scene() { return runner->current(); }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) runner->step();
  }
};

}  // namespace bench_support
