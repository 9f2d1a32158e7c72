/*
 * Turns a raw value into a fill fraction and moves a bar image part of the way toward it on each
 * frame, so Value only sets the target and on_frame does the drawing.
 */
#include "player/walking/HealthBarScript.hpp"

#include "platform/math/math.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/image.hpp"

namespace trackshot {

void HealthBarScript::fields(engine::field_visitor& v) {
  engine::field(v, "fillamount", fillamount);
  engine::field(v, "HealthBarSpeed", HealthBarSpeed);
  engine::field(v, "HealthBarImage", HealthBarImage);
  engine::field(v, "Maxvalue", Maxvalue);
}

void HealthBarScript::on_frame() {
  engine::image& bar = *HealthBarImage;
  const float current = bar.fill_amount();
  if (fillamount == current) return;
  bar.set_fill_amount(engine::lerp(current, fillamount, scene_ref().clock().delta() * HealthBarSpeed));
}

// With a Maxvalue of 200, a value of 50 gives 50 * 1 / 200 + 0 = 0.25.
void HealthBarScript::Value(float value) { fillamount = Map(value, 0, Maxvalue, 0, 1); }

float HealthBarScript::Map(float value, float inmin, float inmax, float outmin, float outmax) {
  return (value - inmin) * (outmax - outmin) / (inmax - inmin) + outmin;
}

}  // namespace trackshot
