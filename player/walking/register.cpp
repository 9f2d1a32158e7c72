/*
 * Adds the fourteen component types of the walking player to the registry in one call. Records
 * such as TouchPadLook and WalkRunSounds are not in the list: they are plain structs with a
 * record_name, not behaviours with a component_name. A further component type joins with an
 * include and an add line here.
 */
#include "player/walking/register.hpp"

#include "player/walking/CameraShake.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/FlyingBit.hpp"
#include "player/walking/Health.hpp"
#include "player/walking/HealthBarScript.hpp"
#include "player/walking/HitDirection.hpp"
#include "player/walking/HitMarker.hpp"
#include "player/walking/HitVignette.hpp"
#include "player/walking/ImpactDecal.hpp"
#include "player/walking/PlayerScript.hpp"
#include "player/walking/ShotImpacts.hpp"
#include "player/walking/TouchPad.hpp"
#include "player/walking/TouchPadController.hpp"
#include "player/walking/ViewWeapon.hpp"

namespace trackshot {

void register_walking_components(engine::component_registry& registry) {
  registry.add<PlayerScript>();
  registry.add<HealthBarScript>();
  registry.add<FirstPersonController>();
  registry.add<TouchPad>();
  registry.add<TouchPadController>();
  registry.add<Health>();
  registry.add<HitVignette>();
  registry.add<HitMarker>();
  registry.add<HitDirection>();
  registry.add<CameraShake>();
  registry.add<ShotImpacts>();
  registry.add<ImpactDecal>();
  registry.add<FlyingBit>();
  registry.add<ViewWeapon>();
}

}  // namespace trackshot
