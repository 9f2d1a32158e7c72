#include "platform/audio/audio_system.hpp"

#include <algorithm>
#include <limits>

#include "platform/diag/log.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {
// Below this a clip is taken as held still: it never ends on its own.
constexpr float slowest_pitch = 1e-3f;
}  // namespace

audio_system& audio_system::of(scene& s) {
  if (auto* existing = s.system<audio_system>()) return *existing;
  return s.add_system(std::make_unique<audio_system>(s));
}

audio_system::audio_system(scene& s) : scene_(s) {
  if (s.services().audio) {
    output_ = s.services().audio;
  } else {
    own_output_ = std::make_unique<silent_audio_output>();
    output_ = own_output_.get();
  }
  output_->set_master_volume(0);
}

audio_system::~audio_system() {
  for (const auto& v : voices_) output_->stop(v.id);
}

double audio_system::now() const { return scene_.clock().time(); }

voice_id audio_system::start(const clip_ptr& clip, float volume, float pitch, bool loop,
                             std::string_view source) {
  if (!clip || clip->sample_count() == 0) return 0;
  if (listeners_ == 0 && !told_no_listener_) {
    told_no_listener_ = true;
    log::info(
        "audio: no AudioListener is enabled in the scene, so sounds are muted (put one on the "
        "camera)");
  }
  const double t = now();
  const double duration = pitch < slowest_pitch ? std::numeric_limits<double>::infinity()
                                                : clip->length() / static_cast<double>(pitch);
  sound_play p{clip, std::clamp(volume, 0.0f, 1.0f), std::max(pitch, slowest_pitch), loop,
               source};
  const voice_id id = output_->play(p);
  voices_.push_back({id, t, t + duration, loop});
  return id;
}

void audio_system::stop(voice_id id) {
  if (id == 0) return;
  const auto it =
      std::find_if(voices_.begin(), voices_.end(), [&](const voice& v) { return v.id == id; });
  if (it == voices_.end()) return;
  output_->stop(id);
  voices_.erase(it);
}

const audio_system::voice* audio_system::find(voice_id id) const {
  for (const auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

bool audio_system::finished(const voice& v) const {
  return !v.loop && now() >= v.end - game_clock::epsilon;
}

bool audio_system::playing(voice_id id) const {
  const voice* v = id ? find(id) : nullptr;
  return v && !finished(*v);
}

double audio_system::elapsed(voice_id id) const {
  const voice* v = id ? find(id) : nullptr;
  return v && !finished(*v) ? now() - v->start : 0.0;
}

void audio_system::listener_changed(bool enabled) {
  listeners_ = std::max(0, listeners_ + (enabled ? 1 : -1));
  output_->set_master_volume(listeners_ > 0 ? 1.0f : 0.0f);
}

void audio_system::frame_end(scene&) {
  std::erase_if(voices_, [&](const voice& v) {
    if (!finished(v)) return false;
    output_->release(v.id);
    return true;
  });
}

}  // namespace engine
