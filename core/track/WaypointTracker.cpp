/*
 * Passes the player's entry into an ordinary waypoint on to the level's walker; a stopper makes no
 * such call, and neither does a walker that is no track_walker.
 */
#include "core/track/WaypointTracker.hpp"

#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

void WaypointTracker::fields(engine::field_visitor& v) {
  engine::field(v, "Stopper", Stopper);
  engine::field(v, "KillsToCheck", KillsToCheck);
}

void WaypointTracker::on_trigger_enter(engine::collider& other) {
  if (!other.object().compare_tag("Player") || Stopper) return;
  if (auto* w = dynamic_cast<track_walker*>(&*walker)) w->reached_waypoint();
}

}  // namespace trackshot
