/*
 * Casts from the eye's position along its forward direction and converts what it met; a miss
 * returns a default stored_hit.
 */
#include "core/rules/sight_ray.hpp"

#include "platform/physics/physics_world.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

engine::stored_hit sight_ray(engine::scene& s, const engine::transform& eye, float range, engine::layer_mask mask) {
  engine::raycast_hit found;
  if (!engine::raycast(s, eye.position(), eye.forward(), found, range, mask)) return {};
  return engine::stored_hit::from(found);
}

}  // namespace trackshot
