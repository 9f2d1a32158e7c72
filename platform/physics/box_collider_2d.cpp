/*
 * Computes a 2D box's world bounds from its transform and exposes its size as a field.
 */
#include "platform/physics/box_collider_2d.hpp"

#include "platform/scene/transform.hpp"

namespace engine {

engine::bounds box_collider_2d::bounds() const {
  const transform& t = get_transform();
  const vec3 p = t.position();
  const vec2 scale{t.lossy_scale()};
  const vec2 centre = vec2{p} + offset() * scale;
  // abs keeps extents positive under mirroring: size 2 at scale -3 gives 3.
  const vec2 half = glm::abs(size_ * scale) * 0.5f;
  return {{centre.x, centre.y, p.z}, {half.x, half.y, 0}};
}

void box_collider_2d::fields(field_visitor& v) {
  collider_2d::fields(v);
  field(v, "size", size_);
}

}  // namespace engine
