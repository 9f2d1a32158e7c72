#pragma once
// Window systems put the origin at the top-left and may count in points rather than pixels;
// the game's screen is in drawing pixels with the origin at the bottom-left.

#include "platform/math/math.hpp"

namespace engine {

// A point in window coordinates to screen pixels: the top row of pixels is height - 1.
[[nodiscard]] inline vec2 window_to_screen(vec2 window_point, vec2 window_size, vec2 drawable_size) {
  const vec2 scale{window_size.x > 0 ? drawable_size.x / window_size.x : 1.0f,
                   window_size.y > 0 ? drawable_size.y / window_size.y : 1.0f};
  return {window_point.x * scale.x, drawable_size.y - 1 - window_point.y * scale.y};
}

// A motion in window coordinates (y down) to screen pixels (y up).
[[nodiscard]] inline vec2 window_motion_to_screen(vec2 motion, vec2 window_size, vec2 drawable_size) {
  const vec2 scale{window_size.x > 0 ? drawable_size.x / window_size.x : 1.0f,
                   window_size.y > 0 ? drawable_size.y / window_size.y : 1.0f};
  return {motion.x * scale.x, -motion.y * scale.y};
}

}  // namespace engine
