/*
 * Declares one registration function per engine module and an inline function that runs all nine
 * of them on the registry it is given.
 */
#pragma once
// Registration of the engine's own component types, one function per module.

#include "platform/data/component_registry.hpp"

namespace engine {

void register_physics_components(component_registry& registry);
void register_render_components(component_registry& registry);
void register_ui_components(component_registry& registry);
void register_audio_components(component_registry& registry);
void register_anim_components(component_registry& registry);
void register_input_components(component_registry& registry);
void register_nav_components(component_registry& registry);
void register_scene_components(component_registry& registry);
void register_services_components(component_registry& registry);

// Every engine component type.
inline void register_builtin_components(component_registry& registry) {
  // The registry appends types as they are added, so this order is also the order in which types()
  // lists them. A new module needs a call here as well as its declaration above.
  register_physics_components(registry);
  register_render_components(registry);
  register_ui_components(registry);
  register_audio_components(registry);
  register_anim_components(registry);
  register_input_components(registry);
  register_nav_components(registry);
  register_scene_components(registry);
  register_services_components(registry);
}

}  // namespace engine
