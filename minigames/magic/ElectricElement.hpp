#pragma once
// Marks an electric element's object; the element's tag, not this marker, decides how it acts.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class ElectricElement : public engine::behaviour<ElectricElement> {
 public:
  static constexpr std::string_view component_name = "ElectricElement";
};

}  // namespace trackshot
