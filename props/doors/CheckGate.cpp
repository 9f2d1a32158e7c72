#include "props/doors/CheckGate.hpp"

#include "core/GameManager.hpp"
#include "platform/scene/game_object.hpp"
#include "props/doors/TriggerZone.hpp"

namespace trackshot {

void CheckGate::fields(engine::field_visitor& v) {
  engine::field(v, "Zone", Zone);
  engine::field(v, "DoOnce", DoOnce);
}

void CheckGate::on_frame() {
  if (DoOnce || !Zone->GateExit) return;
  DoOnce = true;
  object().set_tag("Untagged");
  GameManager::ins->UpdateEnemy();
}

}  // namespace trackshot
