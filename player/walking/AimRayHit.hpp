#pragma once
// The result of the player's aim ray, kept between physics steps. It holds handles, not the
// physics query's raw pointers, so a collider destroyed after the cast reads as no hit target.

#include "platform/math/math.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class collider;
}

namespace trackshot {

struct AimRayHit {
  engine::Ref<engine::collider> collider;
  engine::Ref<engine::transform> transform;
  engine::vec3 point{0, 0, 0};
  engine::vec3 normal{0, 0, 0};
  float distance = 0;

  // True when the latest cast hit a collider that still exists.
  [[nodiscard]] bool has_collider() const { return collider.target() != nullptr; }
};

}  // namespace trackshot
