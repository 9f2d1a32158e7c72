/*
 * Adds the lifetime component type to the registry passed in.
 */
#include "platform/data/builtin_components.hpp"
#include "platform/scene/lifetime.hpp"

namespace engine {

void register_scene_components(component_registry& registry) { registry.add<lifetime>(); }

}  // namespace engine
