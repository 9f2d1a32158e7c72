#include "platform/audio/silent_audio_output.hpp"

namespace engine {

voice_id silent_audio_output::play(const sound_play& p) {
  const voice_id id = next_++;
  std::string clip = p.clip ? p.clip->name() : std::string();
  ++counts_[clip];
  ++total_;
  playing_.insert(id);
  if (recent_.size() == recent_limit) recent_.pop_front();
  recent_.push_back({id, std::move(clip), p.volume, p.pitch, p.loop, p.source, voice_state::playing});
  return id;
}

silent_audio_output::record* silent_audio_output::recent(voice_id v) {
  if (recent_.empty() || v < recent_.front().id || v > recent_.back().id) return nullptr;
  return &recent_[static_cast<std::size_t>(v - recent_.front().id)];
}

void silent_audio_output::end(voice_id v, voice_state state) {
  if (playing_.erase(v) == 0) return;
  if (record* r = recent(v)) r->state = state;
}

void silent_audio_output::stop(voice_id v) { end(v, voice_state::stopped); }

void silent_audio_output::release(voice_id v) { end(v, voice_state::finished); }

int silent_audio_output::play_count(std::string_view clip_name) const {
  const auto it = counts_.find(std::string(clip_name));
  return it == counts_.end() ? 0 : it->second;
}

void silent_audio_output::clear() {
  recent_.clear();
  playing_.clear();
  counts_.clear();
  total_ = 0;
}

}  // namespace engine
