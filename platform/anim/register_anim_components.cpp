#include "platform/data/builtin_components.hpp"

namespace engine {

void register_anim_components(component_registry& registry) { (void)registry; }

}  // namespace engine
