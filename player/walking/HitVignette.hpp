#pragma once
// The red edges of the screen that say the player was hit: whenever the health bar's fill
// drops, the edge images (the children of this object) flare to `PulseAlpha` and fade over
// `FadeTime` seconds; below `LowHealth` of a full bar they keep beating faintly, once a second,
// until the health is back or the level ends. Only the look: it reads the bar, changes nothing.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class image;
}

namespace trackshot {

class HitVignette : public engine::behaviour<HitVignette> {
 public:
  static constexpr std::string_view component_name = "HitVignette";

  engine::Ref<engine::image> HealthFill;
  float PulseAlpha = 0.55f;
  float FadeTime = 0.5f;
  float LowHealth = 0.3f;
  float LowHealthAlpha = 0.25f;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // How strongly the edges show now, 0 to 1.
  [[nodiscard]] float Strength() const { return strength_; }

 private:
  void Show(float alpha);

  float last_fill_ = 1;
  float strength_ = 0;
  float beat_ = 0;
};

}  // namespace trackshot
