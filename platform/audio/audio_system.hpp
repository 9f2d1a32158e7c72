#pragma once
// The scene's sound bookkeeping: which voices play and until when, in game time. A voice of a
// clip of length L at pitch p plays for L / p game seconds (a looping one until stopped), so
// "is playing" follows the game clock: slow motion stretches it and a paused game holds it.
// The output (the app's, or a silent one the scene owns) only makes the voices heard.
//
// With no enabled audio listener in the scene the output is muted, as a scene with no ears.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/scene/scene_system.hpp"

namespace engine {

class scene;

class audio_system final : public scene_system {
 public:
  static constexpr system_slot slot = system_slot::audio;
  static audio_system& of(scene& s);
  explicit audio_system(scene& s);
  // Stops whatever still plays: a reloaded scene starts silent.
  ~audio_system() override;
  audio_system(const audio_system&) = delete;
  audio_system& operator=(const audio_system&) = delete;

  // services().audio, or the scene's own silent output.
  [[nodiscard]] audio_output& output() { return *output_; }

  // Starts a voice now; 0 when the clip is null or empty.
  voice_id start(const clip_ptr& clip, float volume, float pitch, bool loop,
                 std::string_view source);
  void stop(voice_id id);
  [[nodiscard]] bool playing(voice_id id) const;
  // Game seconds since the voice started; 0 for a voice that is not playing.
  [[nodiscard]] double elapsed(voice_id id) const;
  [[nodiscard]] std::size_t voice_count() const { return voices_.size(); }

  void listener_changed(bool enabled);
  [[nodiscard]] int listener_count() const { return listeners_; }

  // Lets the output forget the voices whose time is up.
  void frame_end(scene&) override;

 private:
  struct voice {
    voice_id id;
    double start;
    double end;  // game time; ignored when looping
    bool loop;
  };
  [[nodiscard]] const voice* find(voice_id id) const;
  [[nodiscard]] bool finished(const voice& v) const;
  [[nodiscard]] double now() const;

  scene& scene_;
  std::unique_ptr<silent_audio_output> own_output_;
  audio_output* output_;
  std::vector<voice> voices_;
  int listeners_ = 0;
  bool told_no_listener_ = false;
};

}  // namespace engine
