/*
 * Turns a component's settings into voices of the scene's audio system and remembers their ids.
 * The clip's name is resolved through the clip library and cached, then play starts it as the main
 * voice while one-shots collect in a list of their own. Ids are kept after their sounds end, so
 * whether something still plays is asked of the audio system, which judges by game time. Disabling
 * the source stops both kinds.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "platform/diag/log.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/clip_library.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

// The voice ids stay empty, so the copy cannot stop the original's sounds. The resolved clip is
// shared, which saves a lookup.
audio_source::audio_source(const audio_source& o)
    : behaviour<audio_source>(o),
      audio_source_settings(o),
      resolved_(o.resolved_),
      resolved_name_(o.resolved_name_) {}

void audio_source::fields(field_visitor& v) {
  field(v, "clip", clip);
  field(v, "volume", volume);
  field(v, "pitch", pitch);
  field(v, "loop", loop);
  field(v, "play_on_awake", play_on_awake);
  field(v, "spatial", spatial);
  field(v, "min_distance", min_distance);
  field(v, "max_distance", max_distance);
  field(v, "music", music);
}

sound_placement audio_source::placement() const {
  // A null transform marks the sound as unplaced: it is not panned and does not fade with
  // distance.
  return {music ? sound_group::music : sound_group::effects,
          spatial ? &get_transform() : nullptr, min_distance, max_distance};
}

void audio_source::live_fields(field_visitor& v) {
  // A local copy, so a visitor that writes to it changes nothing in the source.
  bool playing = is_playing();
  field(v, "isPlaying", playing);
}

void audio_source::describe(operations<audio_source>& ops) {
  ops.add("play", &audio_source::play);
  ops.add("stop", &audio_source::stop);
  // The cast picks the overload that takes a clip name.
  ops.add("play_one_shot", static_cast<void (audio_source::*)(const std::string&, float)>(
                               &audio_source::play_one_shot));
}

clip_ptr audio_source::find_clip(const std::string& name) {
  std::string error;
  const scene_services& services = scene_ref().services();
  clip_library& library = services.clips ? *services.clips : clip_library::shared();
  clip_ptr c = library.find(name, &error, services.assets);
  // Only the last missing name is remembered, so repeated plays of it warn once, while a different
  // missing name warns again.
  if (!c && reported_missing_ != name) {
    reported_missing_ = name;
    log::warning("AudioSource on '" + object().path() + "': " + error);
  }
  return c;
}

clip_ptr audio_source::resolved_clip() {
  if (clip.empty()) return nullptr;
  // The name is compared because `clip` is a public field that can change without set_clip. A
  // failed lookup is not reused: the library is asked again next time.
  if (resolved_ && resolved_name_ == clip) return resolved_;
  resolved_ = find_clip(clip);
  resolved_name_ = clip;
  return resolved_;
}

void audio_source::set_clip(clip_ptr c) {
  clip = c ? c->name() : std::string();
  resolved_ = std::move(c);
  resolved_name_ = clip;
}

bool audio_source::ready_to_play(std::string_view what) const {
  if (is_active_and_enabled()) return true;
  log::debug("AudioSource on '" + object().path() + "': " + std::string(what) +
             " ignored, the source is disabled or its object inactive");
  return false;
}

void audio_source::play() {
  if (!ready_to_play("play")) return;
  auto& sys = audio_system::of(scene_ref());
  // The old voice is stopped and its id cleared before the lookup, so a missing clip leaves the
  // source silent and not pointing at a dead voice.
  sys.stop(main_);
  main_ = 0;
  if (clip_ptr c = resolved_clip()) main_ = sys.start(c, volume, pitch, loop, source_path(), placement());
}

void audio_source::play_one_shot(const clip_ptr& c, float volume_scale) {
  if (!c || !ready_to_play("play_one_shot")) return;
  // Finished ids are dropped here, so the list does not grow with every shot fired.
  prune_one_shots();
  auto& sys = audio_system::of(scene_ref());
  // The product may exceed 1, as 0.5 × 3 does; the audio system clamps it. An id of 0 means
  // nothing started and is not kept.
  if (voice_id id = sys.start(c, volume * volume_scale, pitch, false, source_path(), placement()))
    one_shots_.push_back(id);
}

void audio_source::play_one_shot(const std::string& clip_name, float volume_scale) {
  if (clip_name.empty()) return;
  if (clip_ptr c = find_clip(clip_name)) play_one_shot(c, volume_scale);
}

void audio_source::stop() {
  // With nothing started there is no need to reach for the audio system, which the lookup would
  // create if it were absent.
  if (main_ == 0 && one_shots_.empty()) return;
  auto& sys = audio_system::of(scene_ref());
  sys.stop(main_);
  main_ = 0;
  for (voice_id id : one_shots_) sys.stop(id);
  one_shots_.clear();
}

const std::string& audio_source::source_path() {
  const std::uint64_t version = scene_ref().path_version();
  // The version starts at the largest value, so the first call normally builds the path. Later
  // plays reuse the string until the scene's version moves.
  if (path_version_ != version) {
    path_.clear();
    object().append_path(path_);
    path_version_ = version;
  }
  return path_;
}

bool audio_source::is_playing() const {
  return main_ != 0 && audio_system::of(scene_ref()).playing(main_);
}

// Const because one_shots_playing calls it; the list is mutable for this reason.
void audio_source::prune_one_shots() const {
  if (one_shots_.empty()) return;
  const auto& sys = audio_system::of(scene_ref());
  std::erase_if(one_shots_, [&](voice_id id) { return !sys.playing(id); });
}

int audio_source::one_shots_playing() const {
  prune_one_shots();
  return static_cast<int>(one_shots_.size());
}

float audio_source::time() const {
  if (!is_playing() || !resolved_) return 0;
  const double t = audio_system::of(scene_ref()).elapsed(main_) * pitch;
  const double length = resolved_->length();
  // A loop wraps, so 5 s of clip time in a 3 s clip reads 2; a single play stops at the clip's
  // length.
  return static_cast<float>(loop && length > 0 ? std::fmod(t, length) : std::min(t, length));
}

// The scene's audio system is set up now, outside the frame loop, rather than at the first play
// (which may come from a contact callback while the scene walks its systems).
void audio_source::on_created() { (void)audio_system::of(scene_ref()); }

void audio_source::on_enabled() {
  if (play_on_awake && !clip.empty()) play();
}

void audio_source::on_disabled() { stop(); }

}  // namespace engine
