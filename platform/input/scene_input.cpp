/*
 * Looks up a scene's input system, adding one on first use.
 */
#include "platform/input/scene_input.hpp"

#include <memory>

#include "platform/scene/scene.hpp"

namespace engine {

scene_input& scene_input::of(scene& s) {
  // Reusing the existing one keeps its queued events.
  if (auto* existing = s.system<scene_input>()) return *existing;
  return s.add_system(std::make_unique<scene_input>());
}

}  // namespace engine
