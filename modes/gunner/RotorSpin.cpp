/*
 * Scales Axis by Speed and the frame time: with a unit axis at 720, a 0.01 s frame turns 7.2
 * degrees.
 */
#include "modes/gunner/RotorSpin.hpp"

#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void RotorSpin::fields(engine::field_visitor& v) {
  engine::field(v, "Axis", Axis);
  engine::field(v, "Speed", Speed);
}

void RotorSpin::on_frame() {
  get_transform().rotate(Axis * (Speed * scene_ref().clock().frame_delta()), engine::space::self);
}

}  // namespace trackshot
