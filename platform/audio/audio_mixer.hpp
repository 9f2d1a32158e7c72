#pragma once
// Sums playing voices into an interleaved float buffer at the device's rate: each mono clip is
// resampled (linear interpolation, rate × pitch) and spread to every channel, the first two
// (left, right) balanced by the voice's pan: a voice panned right keeps its full level on the
// right and fades on the left, a centred one plays at full level on both. Not thread-safe:
// the SDL output calls it under the device lock; tests call it directly.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/audio/audio_output.hpp"

namespace engine {

class audio_mixer {
 public:
  // Voices beyond this many end the oldest non-looping voice, so a burst of shots cannot
  // overload the mixing thread.
  static constexpr std::size_t max_voices = 48;

  audio_mixer(int device_rate, int channels);

  void add(voice_id id, const sound_play& p);
  void stop(voice_id id);
  void adjust(voice_id id, float volume, float pan);
  void set_master_volume(float volume) { master_ = volume; }

  // Adds every voice into `out` (frames × channels samples, not cleared first) and advances
  // them; voices that run out are dropped. Output is clamped to -1 .. 1.
  void mix(std::span<float> out);
  [[nodiscard]] std::size_t voice_count() const { return voices_.size(); }
  [[nodiscard]] bool has_voice(voice_id id) const;
  [[nodiscard]] int device_rate() const { return rate_; }
  [[nodiscard]] int channels() const { return channels_; }

 private:
  struct voice {
    voice_id id;
    clip_ptr clip;
    double position;  // in clip samples
    double step;      // clip samples per device frame
    float gain;
    float pan;
    bool loop;
  };
  // Writes one voice into out; false when it has run out.
  bool mix_voice(voice& v, std::span<float> out) const;

  std::vector<voice> voices_;
  int rate_;
  int channels_;
  float master_ = 1;
};

}  // namespace engine
