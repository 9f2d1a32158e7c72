#include "platform/data/builtin_components.hpp"

namespace engine {

void register_audio_components(component_registry& registry) { (void)registry; }

}  // namespace engine
