/*
 * Adds the navigation agent and surface components to the registry it is given.
 */
#include "platform/data/builtin_components.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_surface.hpp"

namespace engine {

void register_nav_components(component_registry& registry) {
  registry.add<nav_agent>();
  registry.add<nav_surface>();
}

}  // namespace engine
