#pragma once
// Seeing the player: a sight ray sees the player when what it hit belongs to the object tagged
// "Player" (its root carries the tag, so a hit on any of the player's colliders counts).

#include "platform/physics/stored_hit.hpp"

namespace engine {
class scene;
class transform;
}  // namespace engine

namespace trackshot {

// True when the hit's root is tagged "Player".
[[nodiscard]] bool hit_is_player(const engine::stored_hit& hit);

// Turns `eye` to look at `player` (world up), casts the sight ray along it against the default
// layer set to `range`, keeps what it met in `hit` and tells whether that was the player.
[[nodiscard]] bool eye_sees_player(engine::scene& s, engine::transform& eye, const engine::transform& player,
                                   float range, engine::stored_hit& hit);

}  // namespace trackshot
