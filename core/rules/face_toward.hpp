#pragma once
// The spherical turn of a character toward a facing: each frame it closes a share of the angle to
// the look rotation along a direction (world up), the share being its rate times the frame time.
// Several characters build the direction from the goal toward themselves, so that a model built
// facing its local back looks at the goal.

#include "platform/math/math.hpp"

namespace engine {
class transform;
}

namespace trackshot {

// Rotates `body` spherically toward the look rotation along `direction` by rate × dt, clamped
// to 0..1.
void face_toward(engine::transform& body, engine::vec3 direction, float rate, float dt);

}  // namespace trackshot
