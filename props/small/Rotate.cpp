/*
 * Turns by speed times the frame's delta, so the rate doesn't depend on the frame rate: at speed
 * 10, a 0.02 second frame turns 0.2 degrees. Several flags give successive turns.
 */
#include "props/small/Rotate.hpp"

#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void Rotate::fields(engine::field_visitor& v) {
  engine::field(v, "RotateX", RotateX);
  engine::field(v, "RotateY", RotateY);
  engine::field(v, "RotateZ", RotateZ);
  engine::field(v, "speed", speed);
}

void Rotate::on_frame() {
  const float step = speed * scene_ref().clock().delta();
  engine::transform& t = get_transform();
  if (RotateX) t.rotate({step, 0, 0});
  if (RotateY) t.rotate({0, step, 0});
  if (RotateZ) t.rotate({0, 0, step});
}

}  // namespace trackshot
