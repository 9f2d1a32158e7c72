#pragma once
// Look settings of a weapon view; declared for scenes that carry one, held by no component.

#include <string_view>

#include "platform/scene/fields.hpp"

namespace trackshot {

struct WeaponTouch {
  static constexpr std::string_view record_name = "WeaponTouch";

  float XSensitivity = 0.01f;
  float YSensitivity = 0.01f;
  bool Smooth = true;
  float SmoothTime = 15;

  void fields(engine::field_visitor& v) {
    engine::field(v, "XSensitivity", XSensitivity);
    engine::field(v, "YSensitivity", YSensitivity);
    engine::field(v, "Smooth", Smooth);
    engine::field(v, "SmoothTime", SmoothTime);
  }
};

}  // namespace trackshot
