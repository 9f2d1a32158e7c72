/*
 * Adds the ad overlay to the component registry it is given.
 */
#include "platform/data/builtin_components.hpp"
#include "platform/services/ad_overlay.hpp"

namespace engine {

void register_services_components(component_registry& registry) { registry.add<ad_overlay>(); }

}  // namespace engine
