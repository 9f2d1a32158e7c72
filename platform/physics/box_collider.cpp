/*
 * Holds a box collider's size, describes it as a collider shape and signals a shape change when
 * the size is set.
 */
#include "platform/physics/box_collider.hpp"

namespace engine {

void box_collider::set_size(vec3 s) {
  size_ = s;
  shape_changed();
}

collider_shape box_collider::shape() const {
  collider_shape s;
  s.kind = shape_kind::box;
  s.size = size_;
  return s;
}

void box_collider::fields(field_visitor& v) {
  collider::fields(v);
  center_field(v);
  field(v, "size", size_);
}

}  // namespace engine
