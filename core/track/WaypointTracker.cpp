#include "core/track/WaypointTracker.hpp"

#include "minigames/magic/MagicPlayer.hpp"
#include "platform/physics/collider.hpp"

namespace trackshot {

void WaypointTracker::fields(engine::field_visitor& v) {
  engine::field(v, "Stopper", Stopper);
  engine::field(v, "KillsToCheck", KillsToCheck);
}

void WaypointTracker::on_trigger_enter(engine::collider& other) {
  if (other.object().compare_tag("Player") && !Stopper) ++MagicPlayer::instance->Counts;
}

}  // namespace trackshot
