#include "enemies/shooting/Bullet.hpp"

#include <algorithm>

#include "core/rules/enemy_health.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/stored_hit.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/ShotImpacts.hpp"

namespace trackshot {

namespace {

// The player and the enemies bleed or shrug a bullet off; everything else throws sparks.
bool sparks_on(const engine::stored_hit& struck) {
  if (!struck.has_collider()) return false;
  engine::game_object& root = struck.transform->root().object();
  return !root.compare_tag("Player") && !shot_health(root);
}

// The nearest solid thing along the ray (trigger volumes let a bullet through), or no hit.
engine::stored_hit first_in_way(engine::scene& s, engine::vec3 from, engine::vec3 along, float reach) {
  engine::raycast_hit found;
  if (reach <= 0 ||
      !engine::raycast(s, from, along, found, reach, engine::layers::default_raycast_mask(), engine::query_triggers::ignore))
    return {};
  return engine::stored_hit::from(found);
}

}  // namespace

Bullet* Bullet::Fly(engine::scene& s, const engine::game_object& prefab, engine::vec3 from, engine::vec3 to) {
  const engine::vec3 along = to - from;
  const float length = engine::magnitude(along);
  if (length < 1e-3f) return nullptr;
  engine::game_object& copy =
      s.instantiate(prefab, from, engine::from_to_rotation(-engine::axis::right, along / length));
  auto bullet = copy.get_component<Bullet>();
  if (bullet && bullet->BulletSpeed > 0)
    bullet->TimeToDeactive = std::min(bullet->TimeToDeactive, length / bullet->BulletSpeed);
  return bullet.get();
}

void Bullet::Launch(engine::scene& s, const engine::game_object& prefab, engine::vec3 from, engine::vec3 to) {
  (void)Fly(s, prefab, from, to);
}

void Bullet::Launch(engine::scene& s, const engine::game_object& prefab, engine::vec3 from,
                    const engine::stored_hit& struck) {
  if (Bullet* bullet = Fly(s, prefab, from, struck.point)) bullet->StopsOn(struck);
}

void Bullet::LaunchPast(engine::scene& s, const engine::game_object& prefab, engine::vec3 from, engine::vec3 through,
                        const engine::game_object& passed) {
  const auto kind = prefab.get_component<Bullet>();
  const float reach = kind ? kind->BulletSpeed * kind->TimeToDeactive : 0;
  const engine::vec3 towards = through - from;
  const float near = engine::magnitude(towards);
  if (near < 1e-3f) return;
  const engine::vec3 along = towards / near;
  // Up to the point it passes, anything but the player stops it; beyond that point it is clear
  // of the player and flies on.
  engine::stored_hit struck = first_in_way(s, from, along, std::min(near, reach));
  if (struck.has_collider() && &struck.transform->root().object() == &passed) struck = {};
  if (!struck.has_collider()) struck = first_in_way(s, through, along, reach - near);
  if (struck.has_collider())
    Launch(s, prefab, from, struck);
  else
    Launch(s, prefab, from, from + along * std::max(reach, near));
}

// The copy's life was cut to its flight; one that fades before it gets there shows nothing.
void Bullet::StopsOn(const engine::stored_hit& struck) {
  const float flight = BulletSpeed > 0 ? engine::magnitude(struck.point - get_transform().position()) / BulletSpeed : 0;
  sparks_ = sparks_on(struck) && BulletSpeed > 0 && flight <= TimeToDeactive + 1e-4f;
  stop_point_ = struck.point;
  stop_normal_ = struck.normal;
}

void Bullet::fields(engine::field_visitor& v) {
  engine::field(v, "BulletSpeed", BulletSpeed);
  engine::field(v, "TimeToDeactive", TimeToDeactive);
}

void Bullet::on_first_frame() { start_routine(DeactivationTimer()); }

void Bullet::on_frame() {
  const float step = BulletSpeed * scene_ref().clock().delta();
  get_transform().translate(engine::vec3{-step, 0, 0}, engine::space::self);
}

engine::routine Bullet::DeactivationTimer() {
  co_await engine::wait_seconds(TimeToDeactive);
  if (sparks_) ShotImpacts::BulletStopped(stop_point_, stop_normal_);
  scene_ref().destroy(object());
}

}  // namespace trackshot
