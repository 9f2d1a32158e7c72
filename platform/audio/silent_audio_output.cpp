/*
 * Each play takes the next voice id, bumps its clip's counter, joins the sorted list of playing
 * voices and fills a slot in the ring of recent plays. Ids rise by one per play and are never
 * reset, and both lookups rest on that: the playing list is binary searched, and the ring is
 * indexed by distance from its oldest id. Stopping and releasing a voice differ only in the state
 * left on its record.
 */
#include "platform/audio/silent_audio_output.hpp"

#include <algorithm>

namespace engine {

voice_id silent_audio_output::play(const sound_play& p) {
  const voice_id id = next_++;
  // A play without a clip is counted and recorded under the empty name.
  const std::string_view clip = p.clip ? std::string_view(p.clip->name()) : std::string_view();
  if (auto it = counts_.find(clip); it != counts_.end())
    ++it->second;
  else
    counts_.emplace(clip, 1);
  ++total_;
  playing_.push_back(id);
  record& r = recent_.push();
  r.id = id;
  r.clip.assign(clip);
  r.volume = p.volume;
  r.pitch = p.pitch;
  r.pan = p.pan;
  r.loop = p.loop;
  r.source.assign(p.source);
  r.state = voice_state::playing;
  return id;
}

silent_audio_output::record& silent_audio_output::recent_plays::push() {
  if (ring_.empty()) {
    // The whole ring at the first play, with room for typical names, so plays in the middle of
    // a level do not allocate while the ring is still filling.
    ring_.resize(recent_limit);
    for (record& r : ring_) {
      r.clip.reserve(clip_room);
      r.source.reserve(source_room);
    }
  }
  if (size_ < recent_limit) return ring_[size_++];  // not yet full, so the oldest is at 0
  // With first_ at 0 it moves to 1, and index 511 then maps to slot (1 + 511) % 512 = 0, the one
  // the oldest play held.
  first_ = (first_ + 1) % recent_limit;
  return (*this)[size_ - 1];
}

silent_audio_output::record* silent_audio_output::recent(voice_id v) {
  if (recent_.empty() || v < recent_.front().id || v > recent_.back().id) return nullptr;
  // With 101 as the oldest id kept, voice 105 is at index 4.
  return &recent_[static_cast<std::size_t>(v - recent_.front().id)];
}

void silent_audio_output::end(voice_id v, voice_state state) {
  const auto it = std::lower_bound(playing_.begin(), playing_.end(), v);
  // A voice that has already ended is no longer listed, so the first end decides its state.
  if (it == playing_.end() || *it != v) return;
  playing_.erase(it);
  // A long loop can outlive its record, once 512 newer plays have gone through the ring.
  if (record* r = recent(v)) r->state = state;
}

void silent_audio_output::stop(voice_id v) { end(v, voice_state::stopped); }

void silent_audio_output::adjust(voice_id v, float volume, float pan) {
  if (!std::binary_search(playing_.begin(), playing_.end(), v)) return;
  if (record* r = recent(v)) {
    r->volume = volume;
    r->pan = pan;
  }
}

void silent_audio_output::release(voice_id v) { end(v, voice_state::finished); }

int silent_audio_output::play_count(std::string_view clip_name) const {
  const auto it = counts_.find(clip_name);
  return it == counts_.end() ? 0 : it->second;
}

// next_ runs on, so a voice from before the clear matches nothing afterwards. The master volume
// stays too.
void silent_audio_output::clear() {
  recent_.clear();
  playing_.clear();
  counts_.clear();
  total_ = 0;
}

}  // namespace engine
