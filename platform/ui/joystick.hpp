#pragma once
// A virtual on-screen joystick: the element's rect is the pad, a child handle follows the
// finger within the pad's radius, and the axes read -1..1 (0 when released).

#include <optional>
#include <span>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/pointer_listener.hpp"
#include "platform/ui/rect_layout.hpp"

namespace engine {

enum class joystick_axes { both, horizontal, vertical };
[[nodiscard]] std::span<const std::string_view> enum_names(joystick_axes);

class joystick : public behaviour<joystick>, public pointer_listener {
 public:
  static constexpr std::string_view component_name = "Joystick";

  Ref<rect_layout> handle;
  // How far the handle travels, as a fraction of the pad's radius.
  float handle_range = 1;
  // Inputs shorter than this (fraction of the radius) read as zero.
  float dead_zone = 0;
  joystick_axes axis_options = joystick_axes::both;

  void fields(field_visitor& v) override;

  [[nodiscard]] float horizontal() const { return input_.x; }
  [[nodiscard]] float vertical() const { return input_.y; }
  [[nodiscard]] vec2 direction() const { return input_; }
  [[nodiscard]] bool held() const { return pointer_.has_value(); }

  void on_enabled() override { release(); }
  void on_disabled() override { release(); }
  void on_pointer_down(const pointer_event& e) override;
  void on_drag(const pointer_event& e) override;
  [[nodiscard]] bool uses_drag_threshold() const override { return false; }
  void on_pointer_up(const pointer_event& e) override;

 private:
  void follow(vec2 screen_point);
  void release();

  vec2 input_{0, 0};
  std::optional<int> pointer_;  // the finger that holds it
};

}  // namespace engine
