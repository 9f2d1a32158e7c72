/*
 * Moves one effect bit without physics: the first frame fixes its starting velocity and scale, and
 * on_frame then applies gravity, movement and shrinking.
 */
#include "player/walking/FlyingBit.hpp"

#include "platform/scene/fields.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void FlyingBit::fields(engine::field_visitor& v) {
  engine::field(v, "Velocity", Velocity);
  engine::field(v, "Gravity", Gravity);
  engine::field(v, "ShrinkTime", ShrinkTime);
}

void FlyingBit::on_first_frame() {
  engine::transform& t = get_transform();
  const engine::transform* effect = t.parent();
  // Turned to world axes once, so a later turn of the effect does not bend the velocity.
  velocity_ = effect ? effect->rotation() * Velocity : Velocity;
  scale_ = t.local_scale();
}

void FlyingBit::on_frame() {
  const float dt = scene_ref().clock().delta();
  engine::transform& t = get_transform();
  velocity_.y -= Gravity * dt;
  t.set_position(t.position() + velocity_ * dt);
  age_ += dt;
  // With ShrinkTime 0.4, a bit aged 0.1 has 0.75 of its starting scale; a ShrinkTime of zero or
  // less keeps it full size.
  const float left = ShrinkTime > 0 ? engine::clamp01(1 - age_ / ShrinkTime) : 1;
  t.set_local_scale(scale_ * left);
}

}  // namespace trackshot
