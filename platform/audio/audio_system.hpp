#pragma once
// The scene's sound bookkeeping: which voices play and until when, in game time. A voice of a
// clip of length L at pitch p plays for L / p game seconds (a looping one until stopped), so
// "is playing" follows the game clock: slow motion stretches it and a paused game holds it.
// The output (the app's, or a silent one the scene owns) only makes the voices heard.
//
// With no enabled audio listener in the scene the output is muted, as a scene with no ears.
//
// A voice placed in the world is panned by the side it lies on from the listener (the
// listener's right vector) and fades with distance: full within its min distance, silent from
// its max distance on, linear between. Its level follows both as either moves. Unplaced voices
// (music, UI) play as from the listener. Every voice also follows its group's volume, the
// player's music or effects setting, changed at once for voices already playing.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/math/math.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene_system.hpp"

namespace engine {

class scene;
class transform;
class audio_listener;

enum class sound_group { effects, music };

// Where a voice is heard from and how it carries.
struct sound_placement {
  sound_group group = sound_group::effects;
  transform* at = nullptr;  // null: heard as from the listener, unpanned
  float min_distance = 1;         // metres of full level
  float max_distance = 50;        // metres from which it is silent
};

// Level and pan of a sound at `where` for a listener at `ear` facing with `right` to its right.
struct sound_mix {
  float gain = 1;
  float pan = 0;
};
[[nodiscard]] sound_mix place_sound(vec3 where, vec3 ear, vec3 right, float min_distance,
                                    float max_distance);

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
                 std::string_view source, const sound_placement& where = {});
  void stop(voice_id id);
  [[nodiscard]] bool playing(voice_id id) const;
  // Game seconds since the voice started; 0 for a voice that is not playing.
  [[nodiscard]] double elapsed(voice_id id) const;
  [[nodiscard]] std::size_t voice_count() const { return voices_.size(); }

  void listener_changed(const audio_listener& l, bool enabled);
  [[nodiscard]] int listener_count() const { return static_cast<int>(listeners_.size()); }

  // 0 .. 1, for voices playing and to come; 1 until set.
  void set_group_volume(sound_group g, float volume);
  [[nodiscard]] float group_volume(sound_group g) const {
    return group_volume_[static_cast<std::size_t>(g)];
  }

  // Lets the output forget the voices whose time is up, and follows placed voices.
  void frame_end(scene&) override;

 private:
  struct voice {
    voice_id id;
    double start;
    double end;  // game time; ignored when looping
    bool loop;
    float volume;  // the source's, before group and distance
    sound_group group;
    Ref<transform> at;
    bool placed;
    float min_distance;
    float max_distance;
    sound_mix heard;  // what the output was last told, before the group volume
  };
  [[nodiscard]] const voice* find(voice_id id) const;
  [[nodiscard]] sound_mix hear(const voice& v) const;
  void retell(voice& v, sound_mix heard);
  [[nodiscard]] bool finished(const voice& v) const;
  [[nodiscard]] double now() const;

  scene& scene_;
  std::unique_ptr<silent_audio_output> own_output_;
  audio_output* output_;
  std::vector<voice> voices_;
  std::vector<const audio_listener*> listeners_;  // the last enabled one hears
  std::array<float, 2> group_volume_{1, 1};
  bool told_no_listener_ = false;
};

}  // namespace engine
