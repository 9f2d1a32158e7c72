/*
 * Turns the eye first, then casts, since the ray follows the eye's forward direction, and judges
 * the hit by the tag on its root.
 */
#include "core/rules/sight_of_player.hpp"

#include "core/rules/sight_ray.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

bool hit_is_player(const engine::stored_hit& hit) {
  // The collider test guards the transform, as a ray that met nothing gives an empty hit.
  return hit.has_collider() && hit.transform->root().object().compare_tag("Player");
}

bool eye_sees_player(engine::scene& s, engine::transform& eye, const engine::transform& player, float range,
                     engine::stored_hit& hit) {
  eye.look_at(player);
  hit = sight_ray(s, eye, range);
  return hit_is_player(hit);
}

}  // namespace trackshot
