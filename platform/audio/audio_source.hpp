#pragma once
// Component "AudioSource": plays one clip at a time (play / stop / is_playing) plus any number
// of fire-and-forget one-shots on top (play_one_shot) that never cut the clip or each other.
// Clips are named by text and found in the scene's clip library (its services', else
// clip_library::shared()). Timing is game time (see
// audio_system.hpp). Disabling, deactivating or destroying the source stops all it plays.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_output.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/scene/component.hpp"

namespace engine {

template <class T>
class operations;

// Everything fields() lists, copied whole into a template's copy.
struct audio_source_settings {
  std::string clip;  // clip name; empty plays nothing
  float volume = 1;  // 0 .. 1
  float pitch = 1;   // playback rate: 2 plays twice as fast, for half as long
  bool loop = false;
  bool play_on_awake = true;  // play the clip whenever the source becomes enabled
  // Heard from where the object stands (panned and fading with distance from the listener);
  // off for sounds heard as the player's own: music, UI, the player's gun.
  bool spatial = true;
  float min_distance = 2;   // metres of full level
  float max_distance = 60;  // metres from which it is silent
  bool music = false;       // follows the music volume instead of the effects volume
};

class audio_source : public behaviour<audio_source>, public audio_source_settings {
 public:
  static constexpr std::string_view component_name = "AudioSource";

  audio_source() = default;
  // Copies the settings, not what the original is playing.
  audio_source(const audio_source& o);
  audio_source& operator=(const audio_source&) = delete;

  void fields(field_visitor& v) override;
  // "isPlaying": whether the source's own clip plays now.
  void live_fields(field_visitor& v) override;
  static void describe(operations<audio_source>& ops);

  // Plays the clip from its start, cutting the clip if it was playing (one-shots go on).
  void play();
  // Plays a clip once at volume × volume_scale, alongside whatever already plays.
  void play_one_shot(const clip_ptr& c, float volume_scale = 1);
  void play_one_shot(const std::string& clip_name, float volume_scale = 1);
  // Stops the clip and every one-shot of this source.
  void stop();
  // The clip (not the one-shots) is playing.
  [[nodiscard]] bool is_playing() const;
  [[nodiscard]] int one_shots_playing() const;
  // Seconds into the clip (clip time: game time × pitch, wrapped when looping); 0 when stopped.
  [[nodiscard]] float time() const;

  // Sets the clip by code; `clip` takes its name.
  void set_clip(clip_ptr c);
  // The clip that play() would play, or null (an unknown name is noted once in the log).
  [[nodiscard]] clip_ptr resolved_clip();

  void on_created() override;
  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override { stop(); }

 private:
  [[nodiscard]] clip_ptr find_clip(const std::string& name);
  [[nodiscard]] bool ready_to_play(std::string_view what) const;
  void prune_one_shots() const;
  // The object's path, built again only when a path in the scene may have changed.
  [[nodiscard]] const std::string& source_path();
  [[nodiscard]] sound_placement placement() const;

  voice_id main_ = 0;
  mutable std::vector<voice_id> one_shots_;
  clip_ptr resolved_;
  std::string resolved_name_;
  std::string reported_missing_;
  std::string path_;
  std::uint64_t path_version_ = ~std::uint64_t{0};
};

}  // namespace engine
