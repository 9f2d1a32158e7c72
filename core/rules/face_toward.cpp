/*
 * Slerps a body by a clamped share: at rate 5 and dt 0.02 it closes a tenth of the remaining
 * angle.
 */
#include "core/rules/face_toward.hpp"

#include "platform/scene/transform.hpp"

namespace trackshot {

void face_toward(engine::transform& body, engine::vec3 direction, float rate, float dt) {
  const engine::quat goal = engine::look_rotation(direction);
  body.set_rotation(engine::slerp(body.rotation(), goal, engine::clamp01(rate * dt)));
}

}  // namespace trackshot
