#pragma once
// The level turn of a standing body: it faces a point on its own height, closing a share of
// the angle per second so that it eases round instead of snapping.

#include "platform/math/math.hpp"

namespace engine {
class transform;
}

namespace trackshot {

// Turns `body` toward the yaw that faces (point.x, own y, point.z) by `damping` per second.
void turn_toward(engine::transform& body, engine::vec3 point, float damping, float dt);

// A shooter's aim: turns `body` spherically, `damping` of the way per second, toward facing
// (point.x - own x + offset.x, offset.y, point.z - own z + offset.z), the offset skewing the
// facing so that a model whose gun is off its centre line still points the gun at the target.
void aim_toward(engine::transform& body, engine::vec3 point, engine::vec3 offset, float damping, float dt);

}  // namespace trackshot
