/*
 * Adds the sniper room's three component types to the caller's registry; a further type needs its
 * own line here.
 */
#include "modes/sniper/register.hpp"

#include "modes/sniper/AmmoCounter.hpp"
#include "modes/sniper/BlastKill.hpp"
#include "modes/sniper/SniperScope.hpp"

namespace trackshot {

void register_sniper_components(engine::component_registry& registry) {
  registry.add<SniperScope>();
  registry.add<AmmoCounter>();
  registry.add<BlastKill>();
}

}  // namespace trackshot
