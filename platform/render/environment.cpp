/*
 * Copies a level's sun, sky, fog and exposure settings into the frame's lighting, adjusting a few
 * values the drawing could not use. Building the frame plan calls apply on one environment, before
 * the point lights are gathered.
 */
#include "platform/render/environment.hpp"

namespace engine {

void environment::fields(field_visitor& v) {
  field(v, "sun_direction", sun_direction);
  field(v, "sun_color", sun_color);
  field(v, "ambient", ambient);
  field(v, "shadows", shadows);
  field(v, "shadow_distance", shadow_distance);
  field(v, "shadow_strength", shadow_strength);
  field(v, "sky_top", sky_top);
  field(v, "sky_horizon", sky_horizon);
  field(v, "fog_color", fog_color);
  field(v, "fog_start", fog_start);
  field(v, "fog_end", fog_end);
  field(v, "exposure", exposure);
}

void environment::apply(lighting& out) const {
  // A zero direction would light nothing; keep the last good one.
  if (glm::dot(sun_direction, sun_direction) > 1e-8f) out.direction = sun_direction;
  out.light = sun_color;
  out.ambient = ambient;
  out.shadows = shadows;
  out.shadow_distance = std::max(1.0f, shadow_distance);
  out.shadow_strength = shadow_strength;
  out.sky = true;
  out.fog = true;
  out.sky_top = sky_top;
  out.sky_horizon = sky_horizon;
  out.fog_color = fog_color;
  out.fog_start = fog_start;
  // Holds the end past the start so the fog range keeps a width: start 40 with end 30 gives 40.01.
  out.fog_end = std::max(fog_start + 0.01f, fog_end);
  out.exposure = exposure;
}

}  // namespace engine
