/*
 * Adds the seven door, gate, switch and timer types to the registry it is given and keeps nothing
 * itself. A new component type for doors needs its own include and add line here, or this call
 * leaves it out.
 */
#include "props/doors/register.hpp"

#include "props/doors/AnimatedDoorLeaf.hpp"
#include "props/doors/ButtonActivator.hpp"
#include "props/doors/CheckGate.hpp"
#include "props/doors/DoubleSlidingDoorController.hpp"
#include "props/doors/EnableActivateOrDeactivate.hpp"
#include "props/doors/TimerBasedActivation.hpp"
#include "props/doors/TriggerZone.hpp"

namespace trackshot {

void register_doors_components(engine::component_registry& registry) {
  registry.add<DoubleSlidingDoorController>();
  registry.add<TriggerZone>();
  registry.add<CheckGate>();
  registry.add<ButtonActivator>();
  registry.add<EnableActivateOrDeactivate>();
  registry.add<TimerBasedActivation>();
  registry.add<AnimatedDoorLeaf>();
}

}  // namespace trackshot
