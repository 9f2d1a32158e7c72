#include "enemies/movers/sight.hpp"

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/AimRayHit.hpp"

namespace trackshot::movers {

bool sees_player(engine::scene& s, engine::transform& eye, const engine::transform& player, AimRayHit& hit) {
  eye.look_at(player);
  engine::raycast_hit found;
  hit = AimRayHit{};
  if (!engine::raycast(s, eye.position(), eye.forward(), found, sight_range)) return false;
  hit.collider = found.collider;
  hit.transform = found.transform;
  hit.point = found.point;
  hit.normal = found.normal;
  hit.distance = found.distance;
  return found.transform->root().object().compare_tag("Player");
}

void slerp_toward(engine::transform& t, engine::vec3 direction, float fraction) {
  const engine::quat goal = engine::look_rotation(direction);
  t.set_rotation(engine::slerp(t.rotation(), goal, engine::clamp01(fraction)));
}

void nlerp_yaw_toward(engine::transform& t, engine::vec3 point, float fraction) {
  const engine::vec3 own = t.position();
  const engine::quat goal = engine::look_rotation(engine::vec3{point.x, own.y, point.z} - own);
  t.set_rotation(engine::lerp(t.rotation(), goal, engine::clamp01(fraction)));
}

}  // namespace trackshot::movers
