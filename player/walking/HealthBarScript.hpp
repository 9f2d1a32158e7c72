#pragma once
// A smoothly animated bar: its image's fill eases every frame toward the fraction last given.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class image;
}

namespace trackshot {

class HealthBarScript : public engine::behaviour<HealthBarScript> {
 public:
  static constexpr std::string_view component_name = "HealthBarScript";

  // The fill fraction the image eases toward.
  float fillamount = 1;
  // Easing rate, per second.
  float HealthBarSpeed = 0;
  engine::Ref<engine::image> HealthBarImage;
  // What values are divided by; must be non-zero before a value is given.
  float Maxvalue = 0;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

  void Value(float value);
  // Linear remapping, not clamped.
  [[nodiscard]] static float Map(float value, float inmin, float inmax, float outmin, float outmax);
};

}  // namespace trackshot
