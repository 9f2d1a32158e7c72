#pragma once
// The headless audio output: nothing is heard, every play is recorded with what became of it,
// so tests and the automation script can see which sounds the game made.

#include <string_view>
#include <vector>

#include "platform/audio/audio_output.hpp"

namespace engine {

class silent_audio_output final : public audio_output {
 public:
  enum class voice_state { playing, stopped, finished };
  struct record {
    voice_id id;
    std::string clip;
    float volume;
    float pitch;
    bool loop;
    std::string source;
    voice_state state;
  };

  voice_id play(const sound_play& p) override;
  void stop(voice_id v) override;
  void release(voice_id v) override;
  void set_master_volume(float volume) override { master_ = volume; }

  // Every play in order, the oldest first.
  [[nodiscard]] const std::vector<record>& plays() const { return plays_; }
  [[nodiscard]] int playing_count() const;
  [[nodiscard]] int play_count(std::string_view clip_name) const;
  [[nodiscard]] float master_volume() const { return master_; }
  void clear() { plays_.clear(); }

 private:
  record* find(voice_id v);

  std::vector<record> plays_;
  voice_id next_ = 1;
  float master_ = 1;
};

}  // namespace engine
