#pragma once
// The headless audio output: nothing is heard. It keeps what is playing now, the most recent
// plays with what became of them, and a count of plays per clip, so tests and the automation
// script can see which sounds the game made. The record stays bounded however long a run
// lasts (a soak, a bot farm): old plays drop out of the recent list, the counters stay.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
  // How many of the latest plays are kept with their details.
  static constexpr std::size_t recent_limit = 512;

  voice_id play(const sound_play& p) override;
  void stop(voice_id v) override;
  void release(voice_id v) override;
  void set_master_volume(float volume) override { master_ = volume; }

  // The latest plays in order, the oldest first (at most recent_limit).
  [[nodiscard]] const std::deque<record>& plays() const { return recent_; }
  [[nodiscard]] int playing_count() const { return static_cast<int>(playing_.size()); }
  // Plays of a clip since the start or the last clear, however many dropped out of plays().
  [[nodiscard]] int play_count(std::string_view clip_name) const;
  [[nodiscard]] std::uint64_t total_plays() const { return total_; }
  [[nodiscard]] float master_volume() const { return master_; }
  void clear();

 private:
  record* recent(voice_id v);
  void end(voice_id v, voice_state state);

  std::deque<record> recent_;  // consecutive ids, so a voice is found by its offset
  std::unordered_set<voice_id> playing_;
  std::unordered_map<std::string, int> counts_;
  std::uint64_t total_ = 0;
  voice_id next_ = 1;
  float master_ = 1;
};

}  // namespace engine
