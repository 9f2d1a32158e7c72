#pragma once
// A subsystem plugged into a scene's frame loop (physics, input, audio, rendering ...).
//
// Each subsystem kind has one fixed slot, and the scene walks the slots in this order in every
// phase, whatever order the subsystems were first reached in:
//   input, UI, 3D physics, 2D physics, navigation, audio, render.
// Input comes first so that the UI turns this frame's touches into pointer events; physics
// before audio so that a sound started by a contact plays in the frame that caused it.

#include <array>
#include <string_view>

namespace engine {

class scene;

enum class system_slot : int { input, ui, physics_3d, physics_2d, navigation, audio, render };

inline constexpr int system_slot_count = 7;

// The slot names in walking order, for messages and docs.
inline constexpr std::array<std::string_view, system_slot_count> system_slot_names = {
    "input", "ui", "physics_3d", "physics_2d", "navigation", "audio", "render"};

class scene_system {
 public:
  virtual ~scene_system() = default;
  // Start of the frame, before any physics step (input is read here).
  virtual void frame_begin(scene&) {}
  // After the physics_step callbacks of one fixed step: simulate, then deliver contacts.
  virtual void physics_step(scene&, float) {}
  // After deferred destroys.
  virtual void frame_end(scene&) {}
  virtual void render(scene&) {}
};

}  // namespace engine
