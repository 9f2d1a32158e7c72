/*
 * Turns the eye before casting, because the ray runs along its facing. The tag is read from the
 * hit's root, so a collider on a child of the player counts as the player too.
 */
#include "enemies/movers/sight.hpp"

#include "core/rules/sight_ray.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot::movers {

bool sees_player(engine::scene& s, engine::transform& eye, const engine::transform& player, engine::stored_hit& hit) {
  eye.look_at(player);
  hit = sight_ray(s, eye, sight_range);
  return hit.has_collider() && hit.transform->root().object().compare_tag("Player");
}

void slerp_toward(engine::transform& t, engine::vec3 direction, float fraction) {
  const engine::quat goal = engine::look_rotation(direction);
  t.set_rotation(engine::slerp(t.rotation(), goal, engine::clamp01(fraction)));
}

}  // namespace trackshot::movers
