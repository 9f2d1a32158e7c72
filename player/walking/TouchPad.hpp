#pragma once
// The on-screen look-and-fire pad: holding it fires, and the held pointer's movement is turned
// into a per-frame drag in screen pixels.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/pointer_listener.hpp"

namespace trackshot {

class TouchPad : public engine::behaviour<TouchPad>, public engine::pointer_listener {
 public:
  static constexpr std::string_view component_name = "TouchPad";

  // Pointer movement since the previous frame; zero while the pad is not held.
  engine::vec2 TouchDistance{0, 0};
  // The pointer's screen position at the previous frame.
  engine::vec2 OldPointerID{0, 0};
  bool Hold = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
  void on_pointer_down(const engine::pointer_event& e) override;
  void on_pointer_up(const engine::pointer_event& e) override;

 protected:
  // The pressing pointer's id; indexes the current touch list.
  int NewPointerId = 0;

 private:
  bool CreateNewTouchRef = false;
};

}  // namespace trackshot
