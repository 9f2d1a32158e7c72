#pragma once
// An axis-aligned box given by its centre and half-size (extents).

#include <algorithm>

#include "platform/math/math.hpp"

namespace engine {

struct bounds {
  vec3 center{0};
  vec3 extents{0};

  [[nodiscard]] static bounds from_min_max(vec3 lo, vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  [[nodiscard]] vec3 min() const { return center - extents; }
  [[nodiscard]] vec3 max() const { return center + extents; }
  [[nodiscard]] vec3 size() const { return extents * 2.0f; }
  [[nodiscard]] bool contains(vec3 p) const {
    const vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  // Grows the box to hold p.
  void encapsulate(vec3 p) { *this = from_min_max(glm::min(min(), p), glm::max(max(), p)); }
  friend bool operator==(const bounds&, const bounds&) = default;
};

}  // namespace engine
