/*
 * Recoil only adds to two stored offsets; on_physics_step does the moving. Each step first shrinks
 * the offsets toward zero, then draws RecoilPosition and rot part of the way to them, and rot
 * becomes the local rotation of RotationPoint. Shots fired before the offsets have faded therefore
 * stack.
 */
#include "modes/recoil/GenericRecoil.hpp"

#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void GenericRecoil::fields(engine::field_visitor& v) {
  engine::field(v, "RecoilPosition", RecoilPosition);
  engine::field(v, "RotationPoint", RotationPoint);
  engine::field(v, "StandPositionalRecoilSpeed", StandPositionalRecoilSpeed);
  engine::field(v, "StandRotationalRecoilSpeed", StandRotationalRecoilSpeed);
  engine::field(v, "StandPositionalReturnSpeed", StandPositionalReturnSpeed);
  engine::field(v, "StandRotationalReturnSpeed", StandRotationalReturnSpeed);
  engine::field(v, "StandHipRecoilRotation", StandHipRecoilRotation);
  engine::field(v, "StandHipRecoilKickBack", StandHipRecoilKickBack);
  engine::field(v, "StandAimedRecoilRotation", StandAimedRecoilRotation);
  engine::field(v, "StandAimedRecoilKickBack", StandAimedRecoilKickBack);
}

void GenericRecoil::describe(engine::operations<GenericRecoil>& ops) {
  ops.add("Recoil", &GenericRecoil::Recoil);
}

void GenericRecoil::on_created() {
  // Later copies leave instance alone but still run their own recoil.
  if (!instance) instance = this;
}

void GenericRecoil::Recoil(bool Aiming) {
  const engine::vec3 r = Aiming ? StandAimedRecoilRotation : StandHipRecoilRotation;
  const engine::vec3 k = Aiming ? StandAimedRecoilKickBack : StandHipRecoilKickBack;
  engine::random_source& random = scene_ref().random();
  // Drawn in this order, so a seed replays the same kicks.
  const float yaw = random.range(-r.y, r.y);
  const float roll = random.range(-r.z, r.z);
  // Pitch is always the full negative x, while yaw and roll fall on either side: the hip set gives
  // -10 pitch and a yaw between -5 and 5.
  rotationalRecoil += engine::vec3{-r.x, yaw, roll};
  const float side = random.range(-k.x, k.x);
  const float lift = random.range(-k.y, k.y);
  positionalRecoil += engine::vec3{side, lift, k.z};
}

void GenericRecoil::on_physics_step() {
  const float dt = scene_ref().clock().fixed_delta();
  const engine::vec3 rest{0, 0, 0};
  // The rate times the step is the share removed: 38 with a 0.02 s step takes away 0.76 of the
  // offset and leaves 0.24.
  rotationalRecoil = engine::lerp(rotationalRecoil, rest, StandRotationalReturnSpeed * dt);
  positionalRecoil = engine::lerp(positionalRecoil, rest, StandPositionalReturnSpeed * dt);
  engine::transform& kick = *RecoilPosition;
  kick.set_local_position(engine::slerp(kick.local_position(), positionalRecoil, StandPositionalRecoilSpeed * dt));
  // rot persists between steps as Euler angles, so the chase resumes from the last applied kick.
  rot = engine::slerp(rot, rotationalRecoil, StandRotationalRecoilSpeed * dt);
  RotationPoint->set_local_rotation(engine::euler(rot));
}

}  // namespace trackshot
