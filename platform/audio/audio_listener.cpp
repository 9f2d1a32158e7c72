/*
 * Reports each enabling and disabling to the scene's audio system, which keeps the list of
 * listeners.
 */
#include "platform/audio/audio_listener.hpp"

#include "platform/audio/audio_system.hpp"

namespace engine {

void audio_listener::on_enabled() { audio_system::of(scene_ref()).listener_changed(*this, true); }
void audio_listener::on_disabled() { audio_system::of(scene_ref()).listener_changed(*this, false); }

}  // namespace engine
