#pragma once
// What a collision callback learns about the other side of a contact.

#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace engine {

class collider;
class rigid_body;

struct contact_point {
  vec3 point{0};
  // Points from the other side toward the receiver: the way the receiver is pushed.
  vec3 normal{0};
  // Negative while the shapes overlap.
  float separation = 0;
};

struct collision {
  Ref<engine::collider> collider;  // the other side's collider
  Ref<rigid_body> rigidbody;       // the body carrying it; null for a static collider
  Ref<game_object> object;         // the other collider's object
  // The other side's velocity minus the receiver's, just before the step.
  vec3 relative_velocity{0};
  // Empty on exit.
  std::vector<contact_point> contacts;

  // The other collider's transform; null once it is gone.
  [[nodiscard]] engine::transform* get_transform() const;
};

}  // namespace engine
