/*
 * Poses a character's bones each frame from the clip its animator's layer 0 calls for. The first
 * advance runs prepare, which finds the animator, loads the clip set and ties each track to a bone
 * by name; after that a frame works with indices and pointers. Each advance settles whether the
 * character is dead, picks the wanted clip, starts a fade if it differs from the one playing, and
 * blends the bones from their saved pose to the target.
 */
#include "platform/anim/clip_player.hpp"

#include <algorithm>

#include "platform/anim/animator.hpp"
#include "platform/diag/log.hpp"
#include "platform/math/same_bits.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/services.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
namespace {

// Depth first: a child is tested, then all that lies below it, before its next sibling. The
// transform passed in is not tested itself.
transform* find_below(transform& t, std::string_view name) {
  for (transform* c : t.children()) {
    if (c->object().name() == name) return c;
    if (transform* found = find_below(*c, name)) return found;
  }
  return nullptr;
}

animator* nearest_animator(game_object& o) {
  for (transform* t = &o.get_transform(); t; t = t->parent())
    if (auto a = t->object().get_component<animator>()) return a.get();
  return nullptr;
}

}  // namespace

void clip_player::fields(field_visitor& v) {
  field(v, "clips", clips);
  field(v, "fade", fade);
  field(v, "death_clip", death_clip);
  // A write may have changed death_clip, whose binding is cached, so the next refresh_lookups
  // works it out again.
  if (v.writes()) lookups_stale_ = true;
}

void clip_player::live_fields(field_visitor& v) {
  std::string clip = playing_ ? playing_->name : std::string();
  float weight = fade > 0 ? std::min(1.0f, fade_time_ / fade) : 1.0f;
  field(v, "clip", clip);
  field(v, "weight", weight);
}

// Bones already known are searched first, so a bone named by several tracks or clips has one entry
// and one rest pose.
int clip_player::bone_index(std::string_view name) {
  for (std::size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].t->object().name() == name) return int(i);
  transform* t = find_below(object().get_transform(), name);
  if (!t) return -1;
  const quat r = t->local_rotation();
  const vec3 p = t->local_position();
  // Rest, from and target all begin as the pose the bone has now. This must run before the bone is
  // first posed, or an animated pose would be taken for its rest.
  bones_.push_back({t, r, p, r, p, r, p});
  return int(bones_.size() - 1);
}

void clip_player::prepare() {
  // Set before anything can fail, so a clip file that does not load is reported once and not tried
  // again every frame.
  prepared_ = true;
  animator_ = nearest_animator(object());
  std::string error;
  set_ = bone_clip_library::shared().find(clips, scene_ref().services().assets, &error);
  if (!set_) {
    log::error(object().path() + ": ClipPlayer shows no clips: " + error);
    return;
  }
  for (const bone_clip& c : set_->clips()) {
    clip_binding b{&c, {}};
    for (const bone_track& track : c.tracks) b.bone_of_track.push_back(bone_index(track.bone));
    // Later code keeps pointers into bindings_, so it may grow only here, before the first lookup
    // is made.
    bindings_.push_back(std::move(b));
  }
  if (!animator_) return;
  for (const anim_state& s : animator_->states)
    if (!s.clip.empty() && !set_->find(s.clip))
      log::warning(object().path() + ": ClipPlayer: clip '" + s.clip + "' of state '" + s.name + "' is not in " + clips +
                   "; the bones rest while it plays");
}

const clip_player::clip_binding* clip_player::binding_of(const bone_clip* clip) const {
  if (!clip) return nullptr;
  for (const auto& b : bindings_)
    if (b.clip == clip) return &b;
  return nullptr;
}

// Which binding each state shows is worked out once per set-up of the animator: a frame then
// compares no names. A state shows the clip of the first layer-0 state of its name.
void clip_player::refresh_lookups() {
  const std::vector<anim_state>& states = animator_->states;
  // The flag covers a changed death_clip, the version a changed animator set-up, and the size the
  // first call, when the table is still empty.
  if (!lookups_stale_ && states_version_ == animator_->setup_version() && binding_of_state_.size() == states.size() + 1)
    return;
  lookups_stale_ = false;
  states_version_ = animator_->setup_version();
  death_binding_ = binding_of(set_->find(death_clip));
  binding_of_state_.clear();
  // Runs one past the last state to fill the "no state" slot. With Idle and Run on layer 0 and
  // another Run on layer 1 there are four slots: slot 2 shows the clip of the first Run, and slot
  // 3 shows none.
  for (std::size_t i = 0; i <= states.size(); ++i) {
    const std::string_view name = i < states.size() ? std::string_view(states[i].name) : std::string_view();
    const clip_binding* shown = nullptr;
    for (const anim_state& s : states)
      if (s.layer == 0 && s.name == name) {
        shown = binding_of(set_->find(s.clip));
        break;
      }
    binding_of_state_.push_back(shown);
  }
}

// The clip the character should show now and its normalised time.
const clip_player::clip_binding* clip_player::wanted_clip(double& normalized) {
  if (!animator_) return nullptr;
  refresh_lookups();
  // Death goes before the animator's state. At 0.6 s into a death clip of 1.5 s the normalised
  // time is 0.4.
  if (dead_) {
    const bone_clip* death = death_binding_ ? death_binding_->clip : nullptr;
    normalized = death ? death_time_ / death->length : 0;
    return death_binding_;
  }
  const int state = animator_->current_state_index(0);
  normalized = animator_->normalized_time(0);
  const std::size_t none = binding_of_state_.size() - 1;
  return binding_of_state_[state >= 0 && std::size_t(state) < none ? std::size_t(state) : none];
}

// Saves the pose the bones hold at this moment, even halfway through another fade, so a new clip
// sets out from what is on screen without a jump.
void clip_player::start(const bone_clip* clip) {
  playing_ = clip;
  fade_time_ = 0;
  for (bone& b : bones_) {
    b.from_rotation = b.t->local_rotation();
    b.from_position = b.t->local_position();
  }
}

void clip_player::pose(const clip_binding& binding, float time, float weight) {
  // Each target goes back to rest first, so a bone the new clip has no track for returns to rest
  // and does not keep the old clip's pose.
  for (bone& b : bones_) {
    b.target_rotation = b.rest_rotation;
    b.target_position = b.rest_position;
  }
  if (binding.clip) {
    for (std::size_t i = 0; i < binding.clip->tracks.size(); ++i) {
      const int at = binding.bone_of_track[i];
      if (at < 0) continue;
      const bone_track& track = binding.clip->tracks[i];
      bone& b = bones_[std::size_t(at)];
      // A bone may have its turn and its shift in separate tracks.
      if (!track.rotation.empty()) b.target_rotation = b.rest_rotation * track.rotation_at(time);
      if (!track.position.empty()) b.target_position = b.rest_position + track.position_at(time);
    }
  }
  for (bone& b : bones_) {
    give(b, weight >= 1 ? b.target_position : lerp(b.from_position, b.target_position, weight),
         weight >= 1 ? b.target_rotation : slerp(b.from_rotation, b.target_rotation, weight));
  }
}

// The transform may hold a rotation with other bits than it was given, so the one read back is
// what later calls compare. If something else has moved the bone, the test fails and the pose is
// given again.
void clip_player::give(bone& b, vec3 position, quat rotation) {
  if (b.given && same_bits(position, b.given_position) && same_bits(rotation, b.given_rotation) &&
      same_bits(b.t->local_position(), position) && same_bits(b.t->local_rotation(), b.held_rotation))
    return;
  b.t->set_local_pose(position, rotation);
  b.given = true;
  b.given_position = position;
  b.given_rotation = rotation;
  b.held_rotation = b.t->local_rotation();
}

void clip_player::advance(float dt) {
  if (!prepared_) prepare();
  if (!set_) return;
  const bool dead_now = animator_ && !animator_->enabled() && !death_clip.empty();
  // The clock restarts only on the frame the character dies; if the animator is enabled again, a
  // second death plays from the start.
  if (dead_now && !dead_) death_time_ = 0;
  dead_ = dead_now;
  if (dead_) death_time_ += dt;
  double normalized = 0;
  // Stands in when no clip is wanted: with a null clip, pose leaves each target at rest, so the
  // bones fade there.
  static const clip_binding rest{nullptr, {}};
  const clip_binding* binding = wanted_clip(normalized);
  if (!binding) binding = &rest;
  const bone_clip* wanted = binding->clip;
  if (wanted != playing_) start(wanted);
  // Counted after start has cleared it, so the first frame of a fade already moves: with fade 0.2
  // and dt 0.05 its weight is 0.25.
  fade_time_ += dt;
  const float weight = fade > 0 ? std::min(1.0f, fade_time_ / fade) : 1.0f;
  pose(*binding, wanted ? wanted->time_at(normalized) : 0, weight);
}

void clip_player::on_late_frame() { advance(scene_ref().clock().delta()); }

}  // namespace engine
