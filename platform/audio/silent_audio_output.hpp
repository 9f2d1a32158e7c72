#pragma once
// The headless audio output: nothing is heard. It keeps what is playing now, the most recent
// plays with what became of them, and a count of plays per clip, so tests and the automation
// script can see which sounds the game made. The record stays bounded however long a run
// lasts (a soak, a bot farm): old plays drop out of the recent list, the counters stay.

#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_output.hpp"

namespace engine {

class silent_audio_output final : public audio_output {
 public:
  enum class voice_state { playing, stopped, finished };
  struct record {
    voice_id id;
    std::string clip;
    float volume;  // the latest, after any adjust
    float pitch;
    float pan;
    bool loop;
    std::string source;
    voice_state state;
  };
  // How many of the latest plays are kept with their details.
  static constexpr std::size_t recent_limit = 512;

  // The latest plays, the oldest first, in a ring: once full, a new play takes the oldest's
  // place (and its strings' storage), so a long run stops allocating for its record.
  class recent_plays {
   public:
    class iterator {
     public:
      iterator(const recent_plays& r, std::size_t i) : r_(&r), i_(i) {}
      const record& operator*() const { return (*r_)[i_]; }
      const record* operator->() const { return &(*r_)[i_]; }
      iterator& operator++() {
        ++i_;
        return *this;
      }
      bool operator==(const iterator& o) const { return i_ == o.i_; }

     private:
      const recent_plays* r_;
      std::size_t i_;
    };
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    const record& operator[](std::size_t i) const { return ring_[(first_ + i) % recent_limit]; }
    record& operator[](std::size_t i) { return ring_[(first_ + i) % recent_limit]; }
    [[nodiscard]] const record& front() const { return (*this)[0]; }
    [[nodiscard]] const record& back() const { return (*this)[size_ - 1]; }
    [[nodiscard]] iterator begin() const { return {*this, 0}; }
    [[nodiscard]] iterator end() const { return {*this, size_}; }
    // The slot for a new play: a fresh one, or the oldest play's once full.
    record& push();
    void clear() { first_ = size_ = 0; }

   private:
    static constexpr std::size_t clip_room = 32;
    static constexpr std::size_t source_room = 128;
    std::vector<record> ring_;
    std::size_t first_ = 0;
    std::size_t size_ = 0;
  };

  voice_id play(const sound_play& p) override;
  void stop(voice_id v) override;
  void release(voice_id v) override;
  void adjust(voice_id v, float volume, float pan) override;
  void set_master_volume(float volume) override { master_ = volume; }

  // The latest plays in order, the oldest first (at most recent_limit).
  [[nodiscard]] const recent_plays& plays() const { return recent_; }
  [[nodiscard]] int playing_count() const { return static_cast<int>(playing_.size()); }
  // Plays of a clip since the start or the last clear, however many dropped out of plays().
  [[nodiscard]] int play_count(std::string_view clip_name) const;
  [[nodiscard]] std::uint64_t total_plays() const { return total_; }
  [[nodiscard]] float master_volume() const { return master_; }
  void clear();

 private:
  record* recent(voice_id v);
  void end(voice_id v, voice_state state);

  recent_plays recent_;  // consecutive ids, so a voice is found by its offset
  // Names looked up without a copy of the name.
  struct name_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<voice_id> playing_;  // ascending: ids are handed out in order
  std::unordered_map<std::string, int, name_hash, std::equal_to<>> counts_;
  std::uint64_t total_ = 0;
  voice_id next_ = 1;
  float master_ = 1;
};

}  // namespace engine
