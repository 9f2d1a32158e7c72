#pragma once
// The object under a point of the screen, for the workbench's click in the 3D view.

#include <optional>

#include "platform/math/math.hpp"

namespace engine {

class game_object;
class scene;
struct bounds;
struct ray;

// A ray from the main camera through the pixel (bottom-left origin) picks the nearest of: the
// collider it hits first (triggers aside), standing for the body it belongs to, or else its own
// object; and the drawn bounds of an object that has no collider. Null when nothing is there or
// no camera draws.
[[nodiscard]] game_object* pick_object(scene& s, vec2 pixel);

// The distance along the ray at which it enters the box (0 when it starts inside); none if it misses.
[[nodiscard]] std::optional<float> ray_enters(const ray& r, const bounds& box);

}  // namespace engine
