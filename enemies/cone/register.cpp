/*
 * Adds the patrolling guard and its view cone, PlayerFinder and FovVisualisation, to the caller's
 * registry.
 */
#include "enemies/cone/register.hpp"

#include "enemies/cone/FovVisualisation.hpp"
#include "enemies/cone/PlayerFinder.hpp"

namespace trackshot {

void register_cone_components(engine::component_registry& registry) {
  registry.add<PlayerFinder>();
  registry.add<FovVisualisation>();
}

}  // namespace trackshot
