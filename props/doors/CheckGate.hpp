#pragma once
// A gate tagged "Enemy" in the scene: it counts as one live enemy until the player has walked
// through its zone and out again, and then leaves the count (completing the level if it was
// the last).

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class TriggerZone;

class CheckGate : public engine::behaviour<CheckGate> {
 public:
  static constexpr std::string_view component_name = "CheckGate";

  engine::Ref<TriggerZone> Zone;
  bool DoOnce = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
};

}  // namespace trackshot
