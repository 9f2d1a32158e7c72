#pragma once
// A subsystem plugged into a scene's frame loop (physics, input, audio, rendering ...).
// The scene owns the order; systems run in the order they were added.

namespace engine {

class scene;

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
