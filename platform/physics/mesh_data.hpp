#pragma once
// A triangle mesh for mesh colliders: positions in the object's local space and three vertex
// indices per triangle. Winding does not matter for contacts; ray casts see the side that the
// world conventions call the front (a triangle is seen from where it appears clockwise).

#include <cstdint>
#include <vector>

#include "platform/math/math.hpp"

namespace engine {

struct mesh_data {
  std::vector<vec3> vertices;
  std::vector<std::uint32_t> indices;
};

}  // namespace engine
