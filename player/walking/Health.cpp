#include "player/walking/Health.hpp"

#include "platform/math/math.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void Health::fields(engine::field_visitor& v) {
  engine::field(v, "UIToDeactivateOnDie", UIToDeactivateOnDie);
  engine::field(v, "FpsCam", FpsCam);
  engine::field(v, "FpsCamPosition", FpsCamPosition);
  engine::field(v, "FpsCamRotation", FpsCamRotation);
  engine::field(v, "MoveDuration", MoveDuration);
  engine::field(v, "RotateDuration", RotateDuration);
  engine::field(v, "AllWeaponsRoot", AllWeaponsRoot);
  engine::field(v, "ArmsDead", ArmsDead);
  engine::field(v, "ArmsRotation", ArmsRotation);
  engine::field(v, "ArmsPosition", ArmsPosition);
  engine::field(v, "ArmsDurationToPos", ArmsDurationToPos);
  engine::field(v, "ArmsDurationToRot", ArmsDurationToRot);
}

void Health::on_created() {
  if (!instance) instance = this;
}

engine::routine Health::DieAnims() {
  // The routine may run on another component (the player): reach this one through a handle,
  // so a death rig removed meanwhile ends the sequence instead of touching freed memory.
  engine::Ref<Health> self(this);
  co_await engine::wait_seconds{0};
  Health& h = *self;
  if (!h.ArmsDead) co_return;
  engine::tween_engine& tweens = h.scene_ref().tweens();
  engine::transform& arms = h.ArmsDead->get_transform();
  tweens.move_local(arms, h.ArmsPosition, h.ArmsDurationToPos);
  tweens.rotate_local(arms, h.ArmsRotation, h.ArmsDurationToRot);
  engine::transform& cam = h.FpsCam->get_transform();
  tweens.move_local(cam, h.FpsCamPosition, h.MoveDuration);
  tweens.rotate_local(cam, h.FpsCamRotation, h.RotateDuration);
  for (auto& ui : h.UIToDeactivateOnDie) ui->set_active(false);
  h.ArmsDead->set_active(true);
}

}  // namespace trackshot
