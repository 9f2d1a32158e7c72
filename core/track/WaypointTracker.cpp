#include "core/track/WaypointTracker.hpp"

namespace trackshot {

void WaypointTracker::fields(engine::field_visitor& v) {
  engine::field(v, "Stopper", Stopper);
  engine::field(v, "KillsToCheck", KillsToCheck);
}

}  // namespace trackshot
