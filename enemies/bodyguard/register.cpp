/*
 * Adds the BodyGuard component type to the registry the caller passes in.
 */
#include "enemies/bodyguard/register.hpp"

#include "enemies/bodyguard/BodyGuard.hpp"

namespace trackshot {

void register_bodyguard_components(engine::component_registry& registry) {
  registry.add<BodyGuard>();
}

}  // namespace trackshot
