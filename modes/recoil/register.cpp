/*
 * Adds the weapon kick and the cartridge ejection to the registry the caller passes in.
 */
#include "modes/recoil/register.hpp"

#include "modes/recoil/FP_Shooting.hpp"
#include "modes/recoil/GenericRecoil.hpp"

namespace trackshot {

void register_recoil_components(engine::component_registry& registry) {
  registry.add<GenericRecoil>();
  registry.add<FP_Shooting>();
}

}  // namespace trackshot
