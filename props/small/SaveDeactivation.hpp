#pragma once
// A marker that scenes may carry: it names a level object and does nothing by itself.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class SaveDeactivation : public engine::behaviour<SaveDeactivation> {
 public:
  static constexpr std::string_view component_name = "SaveDeactivation";

  engine::Ref<engine::game_object> LevelToCheck;

  void fields(engine::field_visitor& v) override { engine::field(v, "LevelToCheck", LevelToCheck); }
};

}  // namespace trackshot
