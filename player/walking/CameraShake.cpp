#include "player/walking/CameraShake.hpp"

#include <cmath>

#include "platform/render/camera.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void CameraShake::fields(engine::field_visitor& v) {
  engine::field(v, "Strength", Strength);
  engine::field(v, "Duration", Duration);
  engine::field(v, "Frequency", Frequency);
}

void CameraShake::on_created() { instance = this; }

void CameraShake::Kick() {
  CameraShake* self = instance.get();
  if (!self || self->Duration <= 0) return;
  self->left_ = self->Duration;
  self->phase_ = 0;
}

// Two sines at unrelated rates for pitch and roll: it reads as a jolt, and it is the same on
// every run (no random numbers are drawn for it).
engine::quat CameraShake::Offset() const {
  if (left_ <= 0 || Duration <= 0) return engine::identity_rotation();
  const float fade = left_ / Duration;
  const float a = Strength * fade * fade;
  const float w = 6.2831853f * Frequency * phase_;
  return engine::euler(a * std::sin(w), 0, 0.6f * a * std::sin(1.7f * w + 1.3f));
}

void CameraShake::on_late_frame() {
  if (left_ <= 0) return;
  const float dt = scene_ref().clock().delta();
  phase_ += dt;
  left_ -= dt;
  Apply(Offset());
}

void CameraShake::on_disabled() {
  left_ = 0;
  Apply(engine::identity_rotation());
}

void CameraShake::Apply(engine::quat offset) {
  if (auto cam = object().get_component<engine::camera>()) cam->view_offset = offset;
}

}  // namespace trackshot
