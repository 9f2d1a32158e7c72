/*
 * Turns a landed shot into sound, sparks, debris or a bullet mark. The static entry points go
 * through the live instance and do nothing without one: Struck hands the hit to Land, which picks
 * the effects by kind, while BulletStopped only spawns sparks. Voices and marks each sit in a
 * fixed array walked in a circle, so the next slot holds the one used longest ago.
 */
#include "player/walking/ShotImpacts.hpp"

#include <algorithm>

#include "platform/audio/audio_source.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void ShotImpacts::fields(engine::field_visitor& v) {
  engine::field(v, "Sparks", Sparks);
  engine::field(v, "Decal", Decal);
  engine::field(v, "Debris", Debris);
  engine::field(v, "ImpactSound", ImpactSound);
  engine::field(v, "HardClip", HardClip);
  engine::field(v, "FleshClip", FleshClip);
  engine::field(v, "MaxDecals", MaxDecals);
  engine::field(v, "DecalLift", DecalLift);
  engine::field(v, "Voices", Voices);
}

void ShotImpacts::on_created() { instance = this; }

void ShotImpacts::on_first_frame() {
  if (!ImpactSound) return;
  // Clamped while still signed: a negative count cast to size_t would become huge and run past
  // voices_.
  voice_count_ = static_cast<std::size_t>(std::clamp(Voices, 1, static_cast<int>(voice_limit)));
  for (std::size_t i = 0; i < voice_count_; ++i)
    voices_[i] = scene_ref().instantiate(ImpactSound->object()).get_component<engine::audio_source>();
}

void ShotImpacts::Struck(const engine::stored_hit& hit, struck_kind kind) {
  ShotImpacts* self = instance.get();
  if (self && hit.has_collider()) self->Land(hit, kind);
}

void ShotImpacts::BulletStopped(engine::vec3 point, engine::vec3 normal) {
  ShotImpacts* self = instance.get();
  if (self && self->Sparks) self->Spawn(*self->Sparks, point, engine::look_rotation(normal));
}

// Before the voices are made (a shot on the very first frame) the source itself is heard.
void ShotImpacts::Sound(engine::vec3 at, const std::string& clip) {
  engine::audio_source* voice = ImpactSound.get();
  if (voice_count_ > 0) {
    voice = voices_[next_voice_].get();
    // With 4 voices the index runs 0, 1, 2, 3, 0, so a new impact leaves the three before it
    // playing where they landed.
    next_voice_ = (next_voice_ + 1) % voice_count_;
    if (voice) voice->get_transform().set_position(at);
  }
  if (voice) voice->play_one_shot(clip);
}

void ShotImpacts::Land(const engine::stored_hit& hit, struck_kind kind) {
  Sound(hit.point, kind == struck_kind::character ? FleshClip : HardClip);
  if (kind == struck_kind::character) return;
  // Facing out of the surface; a hit from inside a collider has no normal and faces nowhere.
  const engine::quat facing = engine::look_rotation(hit.normal);
  if (Sparks) Spawn(*Sparks, hit.point, facing);
  if (kind == struck_kind::breakable) {
    if (Debris) Spawn(*Debris, hit.point, facing);
    return;
  }
  // A collider without a rigid body counts as fixed, so walls take marks.
  const bool moves = hit.rigidbody && !hit.rigidbody->is_kinematic();
  if (Decal && !moves && engine::magnitude(hit.normal) > 0.5f) Mark(hit, facing);
}

void ShotImpacts::Spawn(const engine::game_object& effect, engine::vec3 at, engine::quat facing) {
  // The templates are kept inactive, so the copy has to be switched on.
  scene_ref().instantiate(effect, at, facing).set_active(true);
}

void ShotImpacts::Mark(const engine::stored_hit& hit, engine::quat facing) {
  const auto limit = static_cast<std::size_t>(std::clamp(MaxDecals, 1, static_cast<int>(decal_limit)));
  // MaxDecals is read again for every mark, so the index may lie past a lowered limit: 17 under a
  // limit of 10 becomes 7.
  next_decal_ %= limit;
  if (engine::game_object* oldest = decals_[next_decal_].get()) scene_ref().destroy(*oldest);
  engine::game_object& mark = scene_ref().instantiate(*Decal, hit.point + hit.normal * DecalLift, facing);
  mark.set_active(true);
  decals_[next_decal_] = mark;
  next_decal_ = (next_decal_ + 1) % limit;
}

int ShotImpacts::DecalCount() const {
  // Skips empty slots, destroyed marks and marks hidden by an inactive parent.
  return static_cast<int>(std::count_if(decals_.begin(), decals_.end(), [](const auto& d) {
    const engine::game_object* o = d.get();
    return o && o->active_in_hierarchy();
  }));
}

}  // namespace trackshot
