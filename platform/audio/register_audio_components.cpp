/*
 * Adds the audio source and listener types to the component registry the caller passes in.
 */
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/data/builtin_components.hpp"

namespace engine {

void register_audio_components(component_registry& registry) {
  registry.add<audio_source>();
  registry.add<audio_listener>();
}

}  // namespace engine
