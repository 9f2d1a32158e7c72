/*
 * Keeps the playing voices in the order they were added and sums them into the device's buffer.
 * Each voice holds its clip, a fractional read position and a step fixed when it is added, so
 * mixing only walks forward through the samples. Volume and pan can change while it plays, through
 * adjust.
 */
#include "platform/audio/audio_mixer.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

audio_mixer::audio_mixer(int device_rate, int channels) : rate_(device_rate), channels_(channels) {
  if (device_rate <= 0 || channels <= 0)
    throw std::invalid_argument("audio_mixer: device rate " + std::to_string(device_rate) +
                                " and " + std::to_string(channels) +
                                " channel(s) must both be positive");
  // Room for every voice at once, so that adding one does not allocate.
  voices_.reserve(max_voices + 1);
}

void audio_mixer::add(voice_id id, const sound_play& p) {
  if (!p.clip || p.clip->sample_count() == 0) return;
  if (voices_.size() >= max_voices) {
    // The first match is the oldest, since voices are appended and erasing keeps their order. If
    // all of them loop, the oldest loop goes.
    auto oldest =
        std::find_if(voices_.begin(), voices_.end(), [](const voice& v) { return !v.loop; });
    voices_.erase(oldest == voices_.end() ? voices_.begin() : oldest);
  }
  // A 22050 Hz clip on a 44100 Hz device at pitch 1 advances 0.5 samples per frame. The floor on
  // pitch keeps the position moving.
  const double step = static_cast<double>(p.clip->sample_rate()) / rate_ * std::max(p.pitch, 0.01f);
  voices_.push_back({id, p.clip, 0.0, step, std::clamp(p.volume, 0.0f, 1.0f),
                     std::clamp(p.pan, -1.0f, 1.0f), p.loop});
}

void audio_mixer::adjust(voice_id id, float volume, float pan) {
  for (voice& v : voices_)
    if (v.id == id) {
      v.gain = std::clamp(volume, 0.0f, 1.0f);
      v.pan = std::clamp(pan, -1.0f, 1.0f);
    }
}

void audio_mixer::stop(voice_id id) {
  std::erase_if(voices_, [&](const voice& v) { return v.id == id; });
}

bool audio_mixer::has_voice(voice_id id) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const voice& v) { return v.id == id; });
}

bool audio_mixer::mix_voice(voice& v, std::span<float> out) const {
  const std::vector<float>& s = v.clip->samples();
  const double n = static_cast<double>(s.size());
  const float gain = v.gain * master_;
  // Gains per channel: left and right balanced by the pan, any further channel centred.
  const float left = channels_ >= 2 ? gain * std::min(1.0f, 1.0f - v.pan) : gain;
  // Pan 0.5 leaves the right at full gain and halves the left.
  const float right = gain * std::min(1.0f, 1.0f + v.pan);
  const std::size_t frames = out.size() / static_cast<std::size_t>(channels_);
  for (std::size_t f = 0; f < frames; ++f) {
    if (v.position >= n) {
      if (!v.loop) return false;
      // Takes off whole lengths, as a large step can pass the end more than once: 10.5 in a clip
      // of 4 becomes 2.5.
      v.position -= n * static_cast<double>(static_cast<long long>(v.position / n));
    }
    const auto i = static_cast<std::size_t>(v.position);
    const double frac = v.position - static_cast<double>(i);
    // The last sample blends into the first when looping, and otherwise into itself.
    const std::size_t next = i + 1 < s.size() ? i + 1 : (v.loop ? 0 : i);
    const auto value = static_cast<float>(s[i] + (s[next] - s[i]) * frac);
    float* frame = &out[f * static_cast<std::size_t>(channels_)];
    frame[0] += value * left;
    if (channels_ >= 2) frame[1] += value * right;
    for (int c = 2; c < channels_; ++c) frame[c] += value * gain;
    v.position += v.step;
  }
  return v.loop || v.position < n;
}

void audio_mixer::mix(std::span<float> out) {
  std::erase_if(voices_, [&](voice& v) { return !mix_voice(v, out); });
  // Clamped only after all voices are summed, so opposite peaks can cancel first.
  for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
}

}  // namespace engine
