#include "core/rules/turn_toward.hpp"

#include "platform/scene/transform.hpp"

namespace trackshot {

void turn_toward(engine::transform& body, engine::vec3 point, float damping, float dt) {
  const engine::vec3 own = body.position();
  const engine::quat goal = engine::look_rotation(engine::vec3{point.x, own.y, point.z} - own);
  body.set_rotation(engine::lerp(body.rotation(), goal, engine::clamp01(damping * dt)));
}

void aim_toward(engine::transform& body, engine::vec3 point, engine::vec3 offset, float damping, float dt) {
  const engine::vec3 own = body.position();
  const engine::vec3 facing{point.x - own.x + offset.x, offset.y, point.z - own.z + offset.z};
  body.set_rotation(engine::slerp(body.rotation(), engine::look_rotation(facing), engine::clamp01(dt * damping)));
}

}  // namespace trackshot
