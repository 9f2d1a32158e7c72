#include "enemies/movers/RunAway.hpp"

#include "core/rules/face_toward.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {
// Arrival is strictly closer than this.
constexpr float arrival_distance = 1;
}

void RunAway::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "RunAnim", RunAnim);
  engine::field(v, "CanRunNow", CanRunNow);
  engine::field(v, "TargetPos", TargetPos);
  engine::field(v, "MovingSpeed", MovingSpeed);
  engine::field(v, "ShouldMove", ShouldMove);
  engine::field(v, "damping", damping);
  engine::field(v, "HostageEnemy", HostageEnemy);
}

void RunAway::on_frame() {
  if (CanRunNow || !PlayerScript::instance->CanArrest) return;
  const float dt = scene_ref().clock().delta();
  engine::transform& self = get_transform();
  // World positions throughout: the levels sit away from the origin, where local positions
  // written as world ones would throw the character across the map.
  const engine::vec3 t = TargetPos->position();
  self.set_position(engine::move_towards(self.position(), t, MovingSpeed * dt));
  const engine::vec3 l = self.position();
  face_toward(self, {t.x - l.x, 0, t.z - l.z}, damping, dt);
  if (!ShouldMove) {
    Anim->play(RunAnim, 0, 0);
    ShouldMove = true;
  }
  if (engine::distance(self.position(), t) < arrival_distance) {
    object().set_active(false);
    CanRunNow = true;
  }
}

}  // namespace trackshot
