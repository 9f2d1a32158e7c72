/*
 * Adds both component types to the registry the caller passes in and keeps no state.
 */
#include "enemies/cover/register.hpp"

#include "enemies/cover/ActiveUI.hpp"
#include "enemies/cover/CoverAndShoot.hpp"

namespace trackshot {

void register_cover_components(engine::component_registry& registry) {
  registry.add<CoverAndShoot>();
  registry.add<ActiveUI>();
}

}  // namespace trackshot
