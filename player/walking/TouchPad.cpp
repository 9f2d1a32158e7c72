/*
 * Turns pointer movement into a per-frame drag and the press into the player's fire flag. The
 * pointer events set and clear Hold, and on_frame measures the drag for as long as it is set.
 */
#include "player/walking/TouchPad.hpp"

#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void TouchPad::fields(engine::field_visitor& v) {
  engine::field(v, "TouchDistance", TouchDistance);
  engine::field(v, "OldPointerID", OldPointerID);
  engine::field(v, "Hold", Hold);
}

void TouchPad::on_frame() {
  const engine::input_state& input = engine::input_state::of(scene_ref());
  // Mouse movement alone also starts a drag, but leaves shootnow untouched.
  const bool moving = input.axis("Mouse X") != 0 || input.axis("Mouse Y") != 0;
  if (moving) {
    Hold = true;
    // Taken once per drag, so that a mouse drag starts at zero instead of jumping from where the
    // last one ended.
    if (!CreateNewTouchRef) {
      OldPointerID = input.mouse_position();
      CreateNewTouchRef = true;
    }
  }
  if (!Hold) {
    CreateNewTouchRef = false;
    TouchDistance = {0, 0};
    return;
  }
  // A pointer id that no longer indexes a current touch falls back to the mouse.
  const engine::vec2 now = NewPointerId >= 0 && NewPointerId < input.touch_count()
                               ? input.get_touch(NewPointerId).position
                               : input.mouse_position();
  // Moving from (100, 50) to (104, 47) gives (4, -3).
  TouchDistance = now - OldPointerID;
  OldPointerID = now;
}

void TouchPad::on_pointer_down(const engine::pointer_event& e) {
  PlayerScript::instance->shootnow = true;
  Hold = true;
  NewPointerId = e.pointer_id;
  OldPointerID = e.position;
}

void TouchPad::on_pointer_up(const engine::pointer_event&) {
  Hold = false;
  PlayerScript::instance->shootnow = false;
}

}  // namespace trackshot
