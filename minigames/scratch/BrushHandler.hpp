#pragma once
// A brush the player drags over the screen: it follows the finger but never leaves the screen,
// and every object tagged "Images" that its 2D trigger touches is hidden.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/pointer_listener.hpp"

namespace engine {
class rect_layout;
}

namespace trackshot {

class BrushHandler : public engine::behaviour<BrushHandler>, public engine::pointer_listener {
 public:
  static constexpr std::string_view component_name = "BrushHandler";

  // Pointer position, in screen pixels, at the previous drag event.
  engine::vec2 lastMousePosition{0, 0};

  void fields(engine::field_visitor& v) override;
  void on_begin_drag(const engine::pointer_event& e) override;
  void on_drag(const engine::pointer_event& e) override;
  void on_end_drag(const engine::pointer_event& e) override;
  void on_trigger_enter_2d(engine::collider_2d& other) override;

  // Whether all four corners of the element's rectangle lie on the screen.
  [[nodiscard]] bool IsRectTransformInsideSreen(const engine::rect_layout& rect) const;
};

}  // namespace trackshot
