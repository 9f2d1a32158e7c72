#pragma once
// A ray hit kept past the frame of its cast. It holds handles, not the query's raw pointers, so
// a collider destroyed after the cast reads as no hit target.

#include "platform/math/math.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

struct stored_hit {
  Ref<engine::collider> collider;
  Ref<engine::transform> transform;  // the hit collider's transform
  Ref<rigid_body> rigidbody;         // the body carrying that collider, if any
  vec3 point{0, 0, 0};
  vec3 normal{0, 0, 0};
  float distance = 0;

  // The hit of a ray cast, kept.
  [[nodiscard]] static stored_hit from(const raycast_hit& h) {
    return stored_hit{h.collider, h.transform, h.rigidbody, h.point, h.normal, h.distance};
  }

  // True when the cast hit a collider that still exists.
  [[nodiscard]] bool has_collider() const { return collider.target() != nullptr; }
};

}  // namespace engine
