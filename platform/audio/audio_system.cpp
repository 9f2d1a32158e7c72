/*
 * Decides in game time what plays and for how long, and passes the audible side to an output. A
 * start computes the end time and the mix heard from the listener, then records the voice under
 * the id the output returns. At the end of each frame finished voices are released and placed ones
 * are compared with what the output was last told. Listeners switch the master volume between 0
 * and 1, and the last one enabled is the ear.
 */
#include "platform/audio/audio_system.hpp"

#include <algorithm>
#include <limits>

#include "platform/audio/audio_listener.hpp"
#include "platform/diag/log.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

namespace {
// Below this a clip is taken as held still: it never ends on its own.
constexpr float slowest_pitch = 1e-3f;
// Closer than this the direction is meaningless: the sound is centred.
constexpr float centred_within = 1e-3f;
// Changes smaller than this are not worth telling the output.
constexpr float unheard_change = 1e-3f;
}  // namespace

// Gain falls in a straight line between the two distances: with 2 and 60, a sound at 31 gets 1 -
// 29 / 58 = 0.5. Pan is the cosine of the angle to `right`, which must have unit length, so a
// sound straight ahead is centred.
sound_mix place_sound(vec3 where, vec3 ear, vec3 right, float min_distance, float max_distance) {
  const vec3 d = where - ear;
  const float distance = length(d);
  sound_mix m;
  if (distance > centred_within) m.pan = std::clamp(dot(d, right) / distance, -1.0f, 1.0f);
  const float near = std::max(0.0f, min_distance);
  // Far is never below near, and when they are equal one of the first two branches is taken, so
  // the division never meets zero.
  const float far = std::max(near, max_distance);
  if (distance <= near)
    m.gain = 1;
  else if (distance >= far)
    m.gain = 0;
  else
    m.gain = 1 - (distance - near) / (far - near);
  return m;
}

// Creates the system on first use; the scene then owns it.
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
  // Muted until a listener reports itself through listener_changed.
  output_->set_master_volume(0);
}

audio_system::~audio_system() {
  // The output may outlive the scene, so its voices have to be cut here.
  for (const auto& v : voices_) output_->stop(v.id);
}

double audio_system::now() const { return scene_.clock().time(); }

voice_id audio_system::start(const clip_ptr& clip, float volume, float pitch, bool loop,
                             std::string_view source, const sound_placement& where) {
  if (!clip || clip->sample_count() == 0) return 0;
  if (listeners_.empty() && !told_no_listener_) {
    told_no_listener_ = true;
    log::info(
        "audio: no AudioListener is enabled in the scene, so sounds are muted (put one on the "
        "camera)");
  }
  const double t = now();
  // Game seconds, not clip seconds: a 3 s clip at pitch 2 lasts 1.5 s. Zero and negative pitches
  // also count as held still.
  const double duration = pitch < slowest_pitch ? std::numeric_limits<double>::infinity()
                                                : clip->length() / static_cast<double>(pitch);
  voice v{0, t, t + duration, loop, std::clamp(volume, 0.0f, 1.0f), where.group,
          Ref<transform>(where.at), where.at != nullptr, where.min_distance, where.max_distance,
          {}};
  // Heard before it is played, so the voice starts with its proper level and pan.
  v.heard = hear(v);
  const sound_play p{clip, v.volume * v.heard.gain * group_volume(v.group),
                     std::max(pitch, slowest_pitch), loop, source, v.heard.pan};
  v.id = output_->play(p);
  voices_.push_back(v);
  return v.id;
}

sound_mix audio_system::hear(const voice& v) const {
  if (!v.placed || listeners_.empty()) return {};
  const transform* at = v.at.get();
  if (!at) return {};  // the source is gone: the sound keeps its last place
  // The last in the list is the most recently enabled; when it is disabled, the one before it
  // takes over.
  const transform& ear = listeners_.back()->get_transform();
  return place_sound(at->position(), ear.position(), ear.right(), v.min_distance,
                     v.max_distance);
}

// Stores the mix with the telling, because frame_end measures later changes against it.
void audio_system::retell(voice& v, sound_mix heard) {
  v.heard = heard;
  output_->adjust(v.id, v.volume * heard.gain * group_volume(v.group), heard.pan);
}

void audio_system::set_group_volume(sound_group g, float volume) {
  float& current = group_volume_[static_cast<std::size_t>(g)];
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (current == volume) return;
  current = volume;
  // The voice keeps its own volume apart from the group's, so the product can be worked out
  // afresh: 0.8 in a group at 0.5 is told as 0.4 at full gain.
  for (voice& v : voices_)
    if (v.group == g) retell(v, v.heard);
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
  // The tolerance lets a voice end on the frame that reaches its end time despite rounding in the
  // clock. Loops end only through stop.
  return !v.loop && now() >= v.end - game_clock::epsilon;
}

bool audio_system::playing(voice_id id) const {
  const voice* v = id ? find(id) : nullptr;
  // A voice past its end counts as over at once, even before frame_end removes it.
  return v && !finished(*v);
}

double audio_system::elapsed(voice_id id) const {
  const voice* v = id ? find(id) : nullptr;
  return v && !finished(*v) ? now() - v->start : 0.0;
}

void audio_system::listener_changed(const audio_listener& l, bool enabled) {
  // Removed first in either case, so a listener is never listed twice and enabling it again moves
  // it to the end.
  std::erase(listeners_, &l);
  if (enabled) listeners_.push_back(&l);
  output_->set_master_volume(listeners_.empty() ? 0.0f : 1.0f);
}

void audio_system::frame_end(scene&) {
  std::erase_if(voices_, [&](const voice& v) {
    if (!finished(v)) return false;
    // Released, not stopped: game time may run out slightly before the device has played the last
    // samples.
    output_->release(v.id);
    return true;
  });
  for (voice& v : voices_) {
    if (!v.placed || !v.at) continue;
    const sound_mix now = hear(v);
    // Compared with the last mix told, not the last frame's, so slow drift adds up: at 0.0004 a
    // frame the third frame passes the limit.
    if (std::abs(now.gain - v.heard.gain) > unheard_change ||
        std::abs(now.pan - v.heard.pan) > unheard_change)
      retell(v, now);
  }
}

}  // namespace engine
