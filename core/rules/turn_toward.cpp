#include "core/rules/turn_toward.hpp"

#include "platform/scene/transform.hpp"

namespace trackshot {

void turn_toward(engine::transform& body, engine::vec3 point, float damping, float dt) {
  const engine::vec3 own = body.position();
  const engine::quat goal = engine::look_rotation(engine::vec3{point.x, own.y, point.z} - own);
  body.set_rotation(engine::lerp(body.rotation(), goal, engine::clamp01(damping * dt)));
}

}  // namespace trackshot
