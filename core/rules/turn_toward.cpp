/*
 * Eases bodies toward a facing by damping times dt, clamped to 1 so that a long frame ends on the
 * goal, not past it. The level turns share turned_toward, and turn_memory skips a repeated result;
 * aim_toward computes its own facing and slerps.
 */
#include "core/rules/turn_toward.hpp"

#include "platform/math/same_bits.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

engine::quat turned_toward(const engine::transform& body, engine::vec3 point, float damping, float dt) {
  const engine::vec3 own = body.position();
  // Taking the body's own height keeps the direction level: from (0, 1, 0) to (3, 5, 4) it is (3,
  // 0, 4).
  const engine::quat goal = engine::look_rotation(engine::vec3{point.x, own.y, point.z} - own);
  return engine::lerp(body.rotation(), goal, engine::clamp01(damping * dt));
}

void turn_toward(engine::transform& body, engine::vec3 point, float damping, float dt) {
  body.set_rotation(turned_toward(body, point, damping, dt));
}

void turn_memory::turn_toward(engine::transform& body, engine::vec3 point, float damping, float dt) {
  const engine::quat r = turned_toward(body, point, damping, dt);
  // A body without a parent keeps exactly what the same rotation gave it last time.
  if (given_ && !body.parent() && engine::same_bits(r, input_) && engine::same_bits(body.local_rotation(), held_))
    return;
  body.set_rotation(r);
  given_ = true;
  input_ = r;
  // Read back after the set, so that the next call can tell whether something else has turned the
  // body since.
  held_ = body.local_rotation();
}

void aim_toward(engine::transform& body, engine::vec3 point, engine::vec3 offset, float damping, float dt) {
  const engine::vec3 own = body.position();
  // offset.y stands alone, so the point's height has no effect on the facing.
  const engine::vec3 facing{point.x - own.x + offset.x, offset.y, point.z - own.z + offset.z};
  body.set_rotation(engine::slerp(body.rotation(), engine::look_rotation(facing), engine::clamp01(dt * damping)));
}

}  // namespace trackshot
