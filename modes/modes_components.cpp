/*
 * Gathers the recoil and sniper registrations behind one call, passing both the same registry.
 */
#include "app/game_components.hpp"
#include "modes/recoil/register.hpp"
#include "modes/sniper/register.hpp"

namespace trackshot {

void register_modes_components(engine::component_registry& registry) {
  register_recoil_components(registry);
  register_sniper_components(registry);
}

}  // namespace trackshot
