#pragma once
// What the lesser characters share: the sight ray from an eye to the player, and turning
// toward a facing direction by a fraction of the way each frame.

#include "platform/math/math.hpp"

namespace engine {
class scene;
class transform;
}  // namespace engine

namespace trackshot {

struct AimRayHit;

namespace movers {

// How far a sight ray reaches.
inline constexpr float sight_range = 100;

// Turns `eye` to look at `player` (world up), casts along its forward against the default layer
// set and stores what it hit in `hit`. True when the hit collider's root is tagged "Player".
[[nodiscard]] bool sees_player(engine::scene& s, engine::transform& eye, const engine::transform& player,
                               AimRayHit& hit);

// Rotates spherically from the current rotation toward the look rotation along `direction`
// (world up) by `fraction`, clamped to 0..1.
void slerp_toward(engine::transform& t, engine::vec3 direction, float fraction);

// Rotates by normalised linear interpolation toward the yaw that faces (point.x, own y, point.z).
void nlerp_yaw_toward(engine::transform& t, engine::vec3 point, float fraction);

}  // namespace movers
}  // namespace trackshot
