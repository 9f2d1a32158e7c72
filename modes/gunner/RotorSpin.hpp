#pragma once
// A rotor's spin: turns its object about one of its own axes at a steady rate.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace trackshot {

class RotorSpin : public engine::behaviour<RotorSpin> {
 public:
  static constexpr std::string_view component_name = "RotorSpin";

  // In the object's own space.
  engine::vec3 Axis{0, 1, 0};
  // Degrees per second.
  float Speed = 720;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
};

}  // namespace trackshot
