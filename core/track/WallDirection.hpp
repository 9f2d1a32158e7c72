#pragma once
// Sits on the first child of a wall-run waypoint: which side the wall stands on.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class WallDirection : public engine::behaviour<WallDirection> {
 public:
  static constexpr std::string_view component_name = "WallDirection";

  // True when the wall stands to the right of the running player.
  bool WallRight = false;

  void fields(engine::field_visitor& v) override;
};

}  // namespace trackshot
