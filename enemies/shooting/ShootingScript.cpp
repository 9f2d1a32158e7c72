#include "enemies/shooting/ShootingScript.hpp"

#include "core/GameManager.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void ShootingScript::describe(engine::operations<ShootingScript>& ops) {
  ops.add("Fire", &ShootingScript::Fire);
}

void ShootingScript::on_frame() { get_transform().look_at(GameManager::ins->Player->position()); }

void ShootingScript::Fire(bool Died) {
  if (Died) return;
  engine::transform& gun = get_transform();
  engine::raycast_hit ray_hit;
  const bool struck = engine::raycast(scene_ref(), gun.position(), gun.forward(), ray_hit, range);
  hit = struck ? AimRayHit{ray_hit.collider, ray_hit.transform, ray_hit.point, ray_hit.normal, ray_hit.distance}
               : AimRayHit{};
  if (!struck) return;
  // The struck transform's own tag decides, not its root's: a child collider of the player with
  // another tag is safe.
  engine::game_object& struck_object = ray_hit.transform->object();
  if (struck_object.compare_tag("Player")) struck_object.get_component<PlayerScript>()->UpdateHealthBar();
}

}  // namespace trackshot
