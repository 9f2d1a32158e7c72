/*
 * Adds the track's component types to the caller's registry; a further type of this folder needs
 * its own line here to be registered along with them.
 */
#include "core/track/register.hpp"

#include "core/track/FinishLine.hpp"
#include "core/track/StopTrack.hpp"
#include "core/track/TriggerFinish.hpp"
#include "core/track/WallDirection.hpp"
#include "core/track/WayPoints.hpp"
#include "core/track/WaypointTracker.hpp"

namespace trackshot {

void register_track_components(engine::component_registry& registry) {
  registry.add<WayPoints>();
  registry.add<StopTrack>();
  registry.add<WaypointTracker>();
  registry.add<WallDirection>();
  registry.add<TriggerFinish>();
  registry.add<FinishLine>();
}

}  // namespace trackshot
