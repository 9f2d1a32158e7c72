#pragma once
// A constant spinner: turns its object about its own axes, X then Y then Z, each switched on
// by its flag, at `speed` degrees per second of game time.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class Rotate : public engine::behaviour<Rotate> {
 public:
  static constexpr std::string_view component_name = "Rotate";

  bool RotateX = false;
  bool RotateY = false;
  bool RotateZ = true;
  // Degrees per second.
  float speed = 10;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
};

}  // namespace trackshot
