/*
 * Adds the component types of the tap-to-move character, the cars, the truck and the shot binding
 * to the caller's registry.
 */
#include "minigames/traffic/register.hpp"

#include "minigames/traffic/MoveToClickPoint.hpp"
#include "minigames/traffic/MoveTruck.hpp"
#include "minigames/traffic/MovingCars.hpp"
#include "minigames/traffic/ShotBinding.hpp"

namespace trackshot {

void register_traffic_components(engine::component_registry& registry) {
  registry.add<MoveToClickPoint>();
  registry.add<MovingCars>();
  registry.add<MoveTruck>();
  registry.add<ShotBinding>();
}

}  // namespace trackshot
