#include "platform/data/builtin_components.hpp"

namespace engine {

void register_render_components(component_registry& registry) { (void)registry; }

}  // namespace engine
