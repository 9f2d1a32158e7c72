/*
 * Supplies a sphere's radius to the shared collider code: shape() builds a fresh description on
 * request, and set_radius signals that it changed.
 */
#include "platform/physics/sphere_collider.hpp"

namespace engine {

void sphere_collider::set_radius(float r) {
  radius_ = r;
  shape_changed();
}

collider_shape sphere_collider::shape() const {
  collider_shape s;
  s.kind = shape_kind::sphere;
  s.radius = radius_;
  return s;
}

void sphere_collider::fields(field_visitor& v) {
  collider::fields(v);
  center_field(v);
  field(v, "radius", radius_);
}

}  // namespace engine
