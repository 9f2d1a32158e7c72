/*
 * Leaves the registry unchanged: no component type is registered here.
 */
#include "platform/data/builtin_components.hpp"

namespace engine {

void register_input_components(component_registry& registry) { (void)registry; }

}  // namespace engine
