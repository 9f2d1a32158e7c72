#include "enemies/shooting/Bullet.hpp"

#include <algorithm>

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void Bullet::Launch(engine::scene& s, const engine::game_object& prefab, engine::vec3 from, engine::vec3 to) {
  const engine::vec3 along = to - from;
  const float length = engine::magnitude(along);
  if (length < 1e-3f) return;
  engine::game_object& copy =
      s.instantiate(prefab, from, engine::from_to_rotation(-engine::axis::right, along / length));
  if (auto bullet = copy.get_component<Bullet>(); bullet && bullet->BulletSpeed > 0)
    bullet->TimeToDeactive = std::min(bullet->TimeToDeactive, length / bullet->BulletSpeed);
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
  scene_ref().destroy(object());
}

}  // namespace trackshot
