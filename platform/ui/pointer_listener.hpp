#pragma once
// UI pointer events. A component that also derives from pointer_listener receives the events of
// the UI element it sits on: the topmost raycast target under the finger, or the nearest
// ancestor of it that listens.
//
//   class TouchPad : public engine::behaviour<TouchPad>, public engine::pointer_listener {
//     void on_pointer_down(const engine::pointer_event& e) override { ... }
//   };

#include "platform/math/math.hpp"

namespace engine {

// Positions are screen pixels, origin bottom-left (the same numbers as a UI object's world x, y).
struct pointer_event {
  int pointer_id = 0;       // the finger id of the touch (the mouse is touch 0)
  vec2 position{0, 0};      // where the pointer is now
  vec2 delta{0, 0};         // movement since the previous event of this pointer
  vec2 press_position{0, 0};  // where it went down
};

class pointer_listener {
 public:
  virtual ~pointer_listener() = default;
  virtual void on_pointer_down(const pointer_event&) {}
  // Goes to the element that was pressed, wherever the pointer is released.
  virtual void on_pointer_up(const pointer_event&) {}
  // Once the pointer has moved ui_system::drag_threshold pixels from where it went down.
  virtual void on_begin_drag(const pointer_event&) {}
  virtual void on_drag(const pointer_event&) {}
  virtual void on_end_drag(const pointer_event&) {}
  // After on_pointer_up, when the pointer is released over the element it pressed.
  virtual void on_pointer_click(const pointer_event&) {}
  // False for controls that follow the finger from its first movement (sticks, sliders): the
  // drag of a press on them then begins at once instead of after drag_threshold pixels.
  [[nodiscard]] virtual bool uses_drag_threshold() const { return true; }
};

}  // namespace engine
