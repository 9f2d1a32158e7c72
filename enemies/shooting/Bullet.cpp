#include "enemies/shooting/Bullet.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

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
