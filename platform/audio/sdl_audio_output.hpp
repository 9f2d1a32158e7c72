#pragma once
// The audio output of the window build: the SDL audio device, fed by an audio_mixer on SDL's
// audio thread. Honours SDL_AUDIODRIVER (e.g. "dummy" or "disk" on machines without sound).

#include <memory>
#include <string>

#include "platform/audio/audio_output.hpp"

namespace engine {

// Opens the default playback device; null with *error saying why when there is none.
[[nodiscard]] std::unique_ptr<audio_output> open_sdl_audio_output(std::string* error);
// The same, for a thread of the caller's own that ends after it: SDL's storage for that thread
// is released before it ends.
[[nodiscard]] std::unique_ptr<audio_output> open_sdl_audio_output_on_own_thread(std::string* error);

}  // namespace engine
