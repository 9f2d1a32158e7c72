#include "platform/audio/silent_audio_output.hpp"

#include <algorithm>

namespace engine {

voice_id silent_audio_output::play(const sound_play& p) {
  const voice_id id = next_++;
  plays_.push_back({id, p.clip ? p.clip->name() : std::string(), p.volume, p.pitch, p.loop,
                    p.source, voice_state::playing});
  return id;
}

silent_audio_output::record* silent_audio_output::find(voice_id v) {
  for (auto& r : plays_)
    if (r.id == v) return &r;
  return nullptr;
}

void silent_audio_output::stop(voice_id v) {
  if (record* r = find(v); r && r->state == voice_state::playing) r->state = voice_state::stopped;
}

void silent_audio_output::release(voice_id v) {
  if (record* r = find(v); r && r->state == voice_state::playing) r->state = voice_state::finished;
}

int silent_audio_output::playing_count() const {
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [](const record& r) {
    return r.state == voice_state::playing;
  }));
}

int silent_audio_output::play_count(std::string_view clip_name) const {
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(),
                                        [&](const record& r) { return r.clip == clip_name; }));
}

}  // namespace engine
