/*
 * Adds the animation component types to the caller's registry, one add call for each type, keeping
 * no state.
 */
#include "platform/anim/animator.hpp"
#include "platform/anim/bone_attachment.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/data/builtin_components.hpp"

namespace engine {

void register_anim_components(component_registry& registry) {
  registry.add<animator>();
  registry.add<clip_player>();
  registry.add<bone_attachment>();
}

}  // namespace engine
