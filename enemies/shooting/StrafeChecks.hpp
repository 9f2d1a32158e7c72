#pragma once
// Marks a strafe point of a shooting enemy: moving to it is a step to the right or to the left,
// so that the matching sidestep animation plays.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class StrafeChecks : public engine::behaviour<StrafeChecks> {
 public:
  static constexpr std::string_view component_name = "StrafeChecks";

  bool IsRightStrafe = false;

  void fields(engine::field_visitor& v) override;
};

}  // namespace trackshot
