#pragma once
// A purely visual bullet: flies along its own negative x axis and is destroyed after a while.
// It has no collision or damage logic: a gun's own ray decides what its shot does, and the gun
// launches the bullet along that shot so it is seen to fly. One that ends on a surface (a wall,
// the ground, armoured glass) shows the sparks of a shot's impact there as it arrives; one that
// ends on a character or in the air shows nothing.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class game_object;
class scene;
struct stored_hit;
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
  // The same, ending on what a shot's ray struck.
  static void Launch(engine::scene& s, const engine::game_object& prefab, engine::vec3 from,
                     const engine::stored_hit& struck);
  // A shot that misses on purpose: the bullet flies from `from` through `through` and on until
  // the first thing in its way within its reach. The player it flies past (`passed`, the root
  // of what it must not stop on) lets it through.
  static void LaunchPast(engine::scene& s, const engine::game_object& prefab, engine::vec3 from, engine::vec3 through,
                         const engine::game_object& passed);

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  static Bullet* Fly(engine::scene& s, const engine::game_object& prefab, engine::vec3 from, engine::vec3 to);
  void StopsOn(const engine::stored_hit& struck);
  engine::routine DeactivationTimer();

  bool sparks_ = false;
  engine::vec3 stop_point_{0, 0, 0};
  engine::vec3 stop_normal_{0, 0, 0};
};

}  // namespace trackshot
