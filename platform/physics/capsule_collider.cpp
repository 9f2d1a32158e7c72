/*
 * Holds a capsule's radius, height and axis; the setters store the raw value and report it through
 * shape_changed(), and shape() passes these values on unscaled.
 */
#include "platform/physics/capsule_collider.hpp"

#include <stdexcept>
#include <string>

namespace engine {

void capsule_collider::set_radius(float r) {
  radius_ = r;
  shape_changed();
}

void capsule_collider::set_height(float h) {
  height_ = h;
  shape_changed();
}

void capsule_collider::set_direction(int axis) {
  // Checked before the assignment, so a rejected axis keeps the old direction and marks nothing as
  // changed.
  if (axis < 0 || axis > 2)
    throw std::invalid_argument("capsule direction must be 0 (x), 1 (y) or 2 (z), got " +
                                std::to_string(axis));
  direction_ = axis;
  shape_changed();
}

collider_shape capsule_collider::shape() const {
  collider_shape s;
  s.kind = shape_kind::capsule;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

void capsule_collider::fields(field_visitor& v) {
  collider::fields(v);
  center_field(v);
  field(v, "radius", radius_);
  field(v, "height", height_);
  field(v, "direction", direction_);
}

}  // namespace engine
