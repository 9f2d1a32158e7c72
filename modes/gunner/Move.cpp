/*
 * Scales each forward step by the frame time, so the pace does not depend on the frame rate.
 */
#include "modes/gunner/Move.hpp"

#include "core/GameManager.hpp"
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void Move::fields(engine::field_visitor& v) {
  engine::field(v, "heli", heli);
  engine::field(v, "speed", speed);
}

void Move::on_frame() {
  const GameManager* gm = GameManager::ins.get();
  // Testing the manager first means heli is read only once play has started.
  if (!gm || !gm->IsGameStarted || heli->IsDead) return;
  get_transform().translate({0, 0, speed * scene_ref().clock().frame_delta()}, engine::space::self);
}

}  // namespace trackshot
