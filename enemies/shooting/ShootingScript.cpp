/*
 * Keeps its object facing the player each frame and, when Fire is called, settles the shot at once
 * with a ray along that facing; the bullet launched along it is only for show.
 */
#include "enemies/shooting/ShootingScript.hpp"

#include "core/GameManager.hpp"
#include "core/rules/sight_ray.hpp"
#include "enemies/shooting/Bullet.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void ShootingScript::fields(engine::field_visitor& v) { engine::field(v, "BulletPrefab", BulletPrefab); }

void ShootingScript::describe(engine::operations<ShootingScript>& ops) {
  ops.add("Fire", &ShootingScript::Fire);
}

void ShootingScript::on_frame() { get_transform().look_at(GameManager::ins->Player->position()); }

void ShootingScript::Fire(bool Died) {
  if (Died) return;
  const engine::transform& gun = get_transform();
  hit = sight_ray(scene_ref(), gun, range);
  // A hit ends the bullet on the struck surface; with no hit it flies range units straight ahead.
  if (BulletPrefab && hit.has_collider())
    Bullet::Launch(scene_ref(), *BulletPrefab, gun.position(), hit);
  else if (BulletPrefab)
    Bullet::Launch(scene_ref(), *BulletPrefab, gun.position(), gun.position() + gun.forward() * range);
  if (!hit.has_collider()) return;
  // The struck transform's own tag decides, not its root's: a child collider of the player with
  // another tag is safe.
  engine::game_object& struck_object = hit.transform->object();
  // The object tagged Player must itself carry the PlayerScript that is called here.
  if (struck_object.compare_tag("Player")) struck_object.get_component<PlayerScript>()->UpdateHealthBar();
}

}  // namespace trackshot
