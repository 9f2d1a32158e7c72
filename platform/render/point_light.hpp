#pragma once
// Component "PointLight": light from the object's position that falls to nothing at `range`
// metres (a muzzle flash, a blast). While its object is active the frame gathers it; the
// nearest lighting::max_points to the camera light the view.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class point_light : public behaviour<point_light> {
 public:
  static constexpr std::string_view component_name = "PointLight";

  engine::color color{1, 0.8f, 0.5f, 1};
  float range = 6;
  float intensity = 1.5f;

  void fields(field_visitor& v) override {
    field(v, "color", color);
    field(v, "range", range);
    field(v, "intensity", intensity);
  }
};

}  // namespace engine
