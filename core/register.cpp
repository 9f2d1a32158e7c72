#include "core/register.hpp"

#include "core/FinishLine.hpp"
#include "core/GameManager.hpp"
#include "core/MyPlayerPos.hpp"
#include "core/Sound.hpp"
#include "core/SoundManager.hpp"
#include "core/StopTrack.hpp"
#include "core/TriggerFinish.hpp"
#include "core/WallDirection.hpp"
#include "core/WayPoints.hpp"
#include "core/WaypointTracker.hpp"

namespace trackshot {

void register_core_components(engine::component_registry& registry) {
  registry.add<GameManager>();
  registry.add<MyPlayerPos>();
  registry.add<WayPoints>();
  registry.add<StopTrack>();
  registry.add<WaypointTracker>();
  registry.add<WallDirection>();
  registry.add<TriggerFinish>();
  registry.add<FinishLine>();
  registry.add<SoundManager>();
  registry.add<Sound>();
}

}  // namespace trackshot
