#pragma once
// The result of a ray cast, and whether a query sees triggers.

#include <cstdint>

#include "platform/math/math.hpp"

namespace engine {

class collider;
class transform;
class rigid_body;

enum class query_triggers : std::uint8_t {
  world_setting,  // physics_world::queries_hit_triggers() decides (true unless changed)
  hit,
  ignore,
};

// Raw pointers, valid until the end of the frame: keep a Ref<> to hold on to them longer.
struct raycast_hit {
  engine::collider* collider = nullptr;
  engine::transform* transform = nullptr;  // the hit collider's transform
  engine::rigid_body* rigidbody = nullptr;  // the body carrying that collider, if any
  vec3 point{0};
  vec3 normal{0};
  float distance = 0;
};

}  // namespace engine
