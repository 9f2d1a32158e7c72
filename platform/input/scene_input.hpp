#pragma once
// The input of a scene that was built without the app's input service (a test fixture or a
// tool): the scene owns one input_state and applies its queued events at every frame start.
//
// Reach it through input_state::of(scene). Call that before the scene's first frame, or from a
// component callback, but not from inside another system's frame_begin: adding a system while
// the scene walks its systems is not allowed.

#include "platform/input/input_state.hpp"
#include "platform/scene/scene_system.hpp"

namespace engine {

class scene_input final : public scene_system {
 public:
  static constexpr system_slot slot = system_slot::input;
  static scene_input& of(scene& s);

  [[nodiscard]] input_state& state() { return state_; }
  void frame_begin(scene&) override { state_.begin_frame(); }

 private:
  input_state state_;
};

}  // namespace engine
