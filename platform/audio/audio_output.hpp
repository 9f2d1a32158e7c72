#pragma once
// Where sound goes: a service that outlives scenes (scene_services::audio). The scene's audio
// system decides what plays and for how long in game time; an output only makes it heard.
// Implementations: silent_audio_output (headless: records what plays) and the SDL mixer
// (open_sdl_audio_output in sdl_audio_output.hpp).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.hpp"

namespace engine {

using voice_id = std::uint64_t;  // 0 is no voice

struct sound_play {
  clip_ptr clip;
  float volume = 1;  // 0 .. 1
  float pitch = 1;   // playback rate; above 0
  bool loop = false;
  std::string_view source{};  // path of the playing object, for logs and tests; valid during play()
  float pan = 0;              // -1 only the left channel .. 0 both .. 1 only the right
};

class audio_output {
 public:
  virtual ~audio_output() = default;
  // Starts a voice at once and returns its id (never 0).
  virtual voice_id play(const sound_play& p) = 0;
  // Cuts the voice now; an unknown or finished id is ignored.
  virtual void stop(voice_id v) = 0;
  // A playing voice's volume and pan change (its source or the listener moved, a volume
  // setting changed); an unknown or finished id is ignored.
  virtual void adjust(voice_id v, float volume, float pan) = 0;
  // The voice's game time is up: the output lets its last samples run out and forgets it.
  virtual void release(voice_id v) = 0;
  // Overall gain, 0 .. 1 (0 while the scene has no enabled audio listener).
  virtual void set_master_volume(float volume) = 0;
};

}  // namespace engine
