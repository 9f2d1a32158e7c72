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
// The rotation that turn gives the body.
[[nodiscard]] engine::quat turned_toward(const engine::transform& body, engine::vec3 point, float damping, float dt);

// What a body with no parent was last turned to. A standing body that already faces its point
// is given the same rotation frame after frame; giving it again would change nothing but mark
// the body and all it carries as moved, so such a turn is left out. Only for a body that no
// dynamic rigid body follows: writing to one wakes it, even with its own pose.
class turn_memory {
 public:
  // Turns the body as turn_toward does, unless that would give it the rotation it holds.
  void turn_toward(engine::transform& body, engine::vec3 point, float damping, float dt);

 private:
  bool given_ = false;
  engine::quat input_{1, 0, 0, 0};
  engine::quat held_{1, 0, 0, 0};
};

// A shooter's aim: turns `body` spherically, `damping` of the way per second, toward facing
// (point.x - own x + offset.x, offset.y, point.z - own z + offset.z), the offset skewing the
// facing so that a model whose gun is off its centre line still points the gun at the target.
void aim_toward(engine::transform& body, engine::vec3 point, engine::vec3 offset, float damping, float dt);

}  // namespace trackshot
