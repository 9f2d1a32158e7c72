#pragma once
// An axis-aligned rectangle: x, y of its lower-left corner, then width and height. Screen rects
// are in pixels with the origin at the bottom-left; texture rects in pixels or in 0..1 uv.

#include "platform/math/math.hpp"

namespace engine {

struct rect {
  float x = 0, y = 0, w = 0, h = 0;

  [[nodiscard]] vec2 min() const { return {x, y}; }
  [[nodiscard]] vec2 max() const { return {x + w, y + h}; }
  [[nodiscard]] vec2 size() const { return {w, h}; }
  [[nodiscard]] vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // Half-open on the upper edges, so rects that tile a plane never both claim a point.
  [[nodiscard]] bool contains(vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  friend bool operator==(const rect&, const rect&) = default;
};

}  // namespace engine
