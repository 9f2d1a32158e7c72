#pragma once
// A purely visual bullet: flies along its own negative x axis and is destroyed after a while.
// It has no collision or damage logic: a gun's own ray decides what its shot does, and the gun
// launches the bullet along that shot so it is seen to fly.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class game_object;
class scene;
}  // namespace engine

namespace trackshot {

class Bullet : public engine::behaviour<Bullet> {
 public:
  static constexpr std::string_view component_name = "Bullet";

  // Units per second.
  float BulletSpeed = 0;
  // Seconds from creation to destruction.
  float TimeToDeactive = 2;

  // Spawns a copy of `prefab` (a template carrying a Bullet) at `from`, its negative x axis
  // toward `to`, and cuts its life short so it ends where the shot does, not beyond.
  static void Launch(engine::scene& s, const engine::game_object& prefab, engine::vec3 from, engine::vec3 to);

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  engine::routine DeactivationTimer();
};

}  // namespace trackshot
