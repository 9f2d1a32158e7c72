#pragma once
// What the lesser characters share: their sight of the player, and the spherical turn toward a
// facing direction by a fraction of the way each frame.

#include "platform/math/math.hpp"
#include "platform/physics/stored_hit.hpp"

namespace engine {
class scene;
class transform;
}  // namespace engine

namespace trackshot::movers {

// How far a sight ray reaches.
inline constexpr float sight_range = 100;

// Turns `eye` to look at `player` (world up) and casts the sight ray along it against the default
// layer set, keeping what it hit in `hit`. True when the hit collider's root is tagged "Player".
[[nodiscard]] bool sees_player(engine::scene& s, engine::transform& eye, const engine::transform& player,
                               engine::stored_hit& hit);

// Rotates spherically from the current rotation toward the look rotation along `direction`
// (world up) by `fraction`, clamped to 0..1.
void slerp_toward(engine::transform& t, engine::vec3 direction, float fraction);

}  // namespace trackshot::movers
