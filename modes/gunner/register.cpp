/*
 * Hands the gunner level's component types, among them the helicopter, its crash and its forward
 * drift, to the registry passed in, which stays the caller's; nothing is kept here.
 */
#include "modes/gunner/register.hpp"

#include "modes/gunner/AkShooting.hpp"
#include "modes/gunner/DebrisBurst.hpp"
#include "modes/gunner/GunSwivel.hpp"
#include "modes/gunner/HelicopterController.hpp"
#include "modes/gunner/Move.hpp"
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"

namespace trackshot {

void register_gunner_components(engine::component_registry& registry) {
  registry.add<AkShooting>();
  registry.add<HelicopterController>();
  registry.add<RotaryWingCrashBehaviour>();
  registry.add<Move>();
  registry.add<GunSwivel>();
  registry.add<DebrisBurst>();
}

}  // namespace trackshot
