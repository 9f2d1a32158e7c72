#pragma once
// Component "Environment": the look of the world a level sets: the sun (direction, colour,
// shadows), the ambient light, the sky's gradient, the distance fog and the exposure. The
// last active one in scene order applies to the frame, so a level's own environment wins
// over the game scene's default one above it.

#include <string_view>

#include "platform/render/draw_plan.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class environment : public behaviour<environment> {
 public:
  static constexpr std::string_view component_name = "Environment";

  vec3 sun_direction{0.35f, -0.8f, 0.5f};
  engine::color sun_color{1, 0.97f, 0.9f, 1};
  float ambient = 0.42f;
  bool shadows = true;
  float shadow_distance = 40;
  float shadow_strength = 0.65f;
  engine::color sky_top{0.30f, 0.50f, 0.84f, 1};
  engine::color sky_horizon{0.80f, 0.87f, 0.95f, 1};
  engine::color fog_color{0.80f, 0.87f, 0.95f, 1};
  float fog_start = 40;
  float fog_end = 220;
  float exposure = 1;

  void fields(field_visitor& v) override;
  // Writes everything but the point lights into `out`.
  void apply(lighting& out) const;
};

}  // namespace engine
