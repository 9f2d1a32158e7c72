/*
 * Adds the lifetime component type to the given component registry.
 */
#include "platform/data/builtin_components.hpp"
#include "platform/time/lifetime.hpp"

namespace engine {

void register_time_components(component_registry& registry) { registry.add<lifetime>(); }

}  // namespace engine
