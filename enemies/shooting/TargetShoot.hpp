#pragma once
// A stationary shooter: keeps turning toward its target and, when it is allowed to shoot, plays
// its shooting animation once and fires its gun every 0.9 seconds until it is marked dead.

#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class ShootingScript;

class TargetShoot : public engine::behaviour<TargetShoot> {
 public:
  static constexpr std::string_view component_name = "TargetShoot";

  engine::Ref<engine::animator> Anim;
  // The animator state played once when shooting begins.
  std::string ShootAnimation;
  engine::Ref<engine::transform> Target;
  // Added to the facing direction before the facing rotation is built.
  engine::vec3 offset{0, 0, 0};
  // Spherical interpolation fraction per second.
  float damping = 3;
  // A shot cycle is under way.
  bool PlayAnim = false;
  // Killed: it stops turning and shooting.
  bool IsDied = false;
  engine::Ref<engine::game_object> MuzzleFlash;
  engine::Ref<ShootingScript> ShootingScriptObj;
  // The shooting animation has been started.
  bool PlayShoot = false;
  // Shoot as well as turn.
  bool ShouldShootAlso = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

 private:
  engine::routine ShootTimer();
};

}  // namespace trackshot
