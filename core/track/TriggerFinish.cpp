#include "core/track/TriggerFinish.hpp"

#include "core/GameManager.hpp"
#include "minigames/traffic/MoveToClickPoint.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

void TriggerFinish::fields(engine::field_visitor& v) { engine::field(v, "IsLastOnce", IsLastOnce); }

void TriggerFinish::on_trigger_enter(engine::collider& other) {
  if (!other.get_transform().root().object().compare_tag("Player")) return;
  if (IsLastOnce) GameManager::ins->LevelComplete();
  // The door trigger lets the tap-to-move character out; a level without one has no door.
  else if (MoveToClickPoint::instance) MoveToClickPoint::instance->GetOutOfdoor = true;
}

}  // namespace trackshot
