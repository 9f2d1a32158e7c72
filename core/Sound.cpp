/*
 * Finds the audio source on its own object, replacing any set in shell, and plays it once.
 */
#include "core/Sound.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

void Sound::fields(engine::field_visitor& v) { engine::field(v, "shell", shell); }

void Sound::on_first_frame() {
  shell = object().get_component<engine::audio_source>();
  shell->play();
}

}  // namespace trackshot
