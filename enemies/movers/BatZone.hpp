#pragma once
// The zone whose crossing releases the hockey enemies that wait for it. Only the player's own
// object counts, not a child collider of the player.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class BatZone : public engine::behaviour<BatZone> {
 public:
  static constexpr std::string_view component_name = "BatZone";

  // The player has entered the zone. Never cleared.
  bool PlayerCrossed = false;

  void fields(engine::field_visitor& v) override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
