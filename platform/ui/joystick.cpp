/*
 * Turns the touch that pressed the pad into a stick vector and a handle position. The first
 * pointer down is remembered, and drags and releases of other pointers are ignored until it lifts.
 * Each press or drag works the vector out afresh from the pointer's position, so no error builds
 * up along a drag.
 */
#include "platform/ui/joystick.hpp"

#include <array>

#include "platform/scene/game_object.hpp"

namespace engine {

namespace {
constexpr std::array<std::string_view, 3> axes_names{"Both", "Horizontal", "Vertical"};
}

std::span<const std::string_view> enum_names(joystick_axes) { return axes_names; }

void joystick::fields(field_visitor& v) {
  field(v, "handle", handle);
  field(v, "handleRange", handle_range);
  field(v, "deadZone", dead_zone);
  field(v, "axisOptions", axis_options);
}

void joystick::follow(vec2 p) {
  auto pad = object().get_component<rect_layout>();
  if (!pad) return;
  const rect r = pad->local_rect();
  const vec2 radius = r.size() * 0.5f;
  if (radius.x <= 0 || radius.y <= 0) return;
  // Offset from the pad's centre in units of its radius, at most one long.
  vec2 in = (pad->screen_to_local(p) - r.center()) / radius;
  if (axis_options == joystick_axes::horizontal) in.y = 0;
  if (axis_options == joystick_axes::vertical) in.x = 0;
  const float len = glm::length(in);
  if (len > 1) in /= len;
  // Tested after the axis filter: with a dead zone of 0.2 and the horizontal option, an offset of
  // (0.1, 0.9) has length 0.1 and reads as zero.
  if (len < dead_zone) in = {0, 0};
  input_ = in;
  if (rect_layout* h = handle.get()) h->set_anchored_position(in * radius * handle_range);
}

void joystick::release() {
  pointer_.reset();
  input_ = {0, 0};
  if (rect_layout* h = handle.get()) h->set_anchored_position({0, 0});
}

void joystick::on_pointer_down(const pointer_event& e) {
  if (pointer_) return;  // a second finger does not take the stick over
  pointer_ = e.pointer_id;
  follow(e.position);
}

void joystick::on_drag(const pointer_event& e) {
  if (pointer_ == e.pointer_id) follow(e.position);
}

void joystick::on_pointer_up(const pointer_event& e) {
  if (pointer_ == e.pointer_id) release();
}

}  // namespace engine
