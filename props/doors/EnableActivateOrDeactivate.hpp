#pragma once
// Each time it is enabled, switches objects on and then others off (an object in both lists
// ends inactive).

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class EnableActivateOrDeactivate : public engine::behaviour<EnableActivateOrDeactivate> {
 public:
  static constexpr std::string_view component_name = "EnableActivateOrDeactivate";

  std::vector<engine::Ref<engine::game_object>> ActivateObj;
  std::vector<engine::Ref<engine::game_object>> DeactivateObj;

  void fields(engine::field_visitor& v) override;
  void on_enabled() override;
};

}  // namespace trackshot
