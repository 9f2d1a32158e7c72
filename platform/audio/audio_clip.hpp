#pragma once
// A sound as mono float samples (-1 .. 1) at a sample rate. Clips are immutable once made and
// shared (std::shared_ptr<const audio_clip>) between sources, the scene and the mixer thread.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A clip that cannot be made: the message names the file (or clip) and what is wrong.
class audio_clip_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class audio_clip {
 public:
  // Throws audio_clip_error when the rate is not positive or a sample is not finite.
  audio_clip(std::string name, std::vector<float> samples, int sample_rate);

  // Reads a RIFF WAVE file: PCM 8, 16, 24 or 32 bit, or 32-bit float, any channel count
  // (mixed down to mono). `name` appears in error messages and becomes the clip's name.
  [[nodiscard]] static audio_clip from_wav(std::string name, std::span<const std::byte> bytes);
  // The clip is named `name`, or after the file without its extension; errors name the file.
  [[nodiscard]] static audio_clip load_wav(const std::filesystem::path& file,
                                           std::string name = {});

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::vector<float>& samples() const { return samples_; }
  [[nodiscard]] int sample_rate() const { return rate_; }
  [[nodiscard]] std::size_t sample_count() const { return samples_.size(); }
  // Seconds at pitch 1.
  [[nodiscard]] double length() const { return static_cast<double>(samples_.size()) / rate_; }

 private:
  static audio_clip parse_wav(const std::string& where, std::string name,
                              std::span<const std::byte> bytes);

  std::string name_;
  std::vector<float> samples_;
  int rate_;
};

using clip_ptr = std::shared_ptr<const audio_clip>;

}  // namespace engine
