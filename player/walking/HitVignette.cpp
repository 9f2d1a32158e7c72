#include "player/walking/HitVignette.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/image.hpp"

namespace trackshot {

void HitVignette::fields(engine::field_visitor& v) {
  engine::field(v, "HealthFill", HealthFill);
  engine::field(v, "PulseAlpha", PulseAlpha);
  engine::field(v, "FadeTime", FadeTime);
  engine::field(v, "LowHealth", LowHealth);
  engine::field(v, "LowHealthAlpha", LowHealthAlpha);
}

void HitVignette::on_first_frame() {
  if (HealthFill) last_fill_ = HealthFill->fill_amount();
  Show(0);
}

void HitVignette::on_frame() {
  const float dt = scene_ref().clock().delta();
  const float fill = HealthFill ? HealthFill->fill_amount() : 1;
  if (fill < last_fill_ - 1e-4f) strength_ = 1;
  last_fill_ = fill;
  strength_ = std::max(0.0f, strength_ - (FadeTime > 0 ? dt / FadeTime : 1));
  float alpha = PulseAlpha * strength_;
  if (fill > 0 && fill < LowHealth) {
    beat_ = std::fmod(beat_ + dt, 1.0f);
    alpha = std::max(alpha, LowHealthAlpha * (0.5f + 0.5f * std::cos(beat_ * 6.2831853f)));
  } else {
    beat_ = 0;
  }
  Show(alpha);
}

void HitVignette::Show(float alpha) {
  for (engine::transform* edge : get_transform().children())
    if (auto img = edge->object().get_component<engine::image>()) {
      engine::color c = img->get_color();
      c.a = alpha;
      img->set_color(c);
    }
}

}  // namespace trackshot
