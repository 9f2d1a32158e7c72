#pragma once
// A trigger volume that ends the level when the player gets there (or, in the tap-to-move
// levels, the door trigger that lets the character out).

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class TriggerFinish : public engine::behaviour<TriggerFinish> {
 public:
  static constexpr std::string_view component_name = "TriggerFinish";

  // True: this trigger completes the level; false: it is a tap-to-move door trigger.
  bool IsLastOnce = false;

  void fields(engine::field_visitor& v) override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
