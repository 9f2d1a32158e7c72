#pragma once
// A trigger volume beside an animated door or gate: the first qualifying entry (the player, or
// anything whose root is the player or an enemy) opens the door through the animator's bool
// `Paraname`, and the first qualifying exit shuts it, whoever else is still inside. It also
// records that the player has left the zone at least once, which passes a gate.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class TriggerZone : public engine::behaviour<TriggerZone> {
 public:
  static constexpr std::string_view component_name = "TriggerZone";

  engine::Ref<engine::animator> Door;
  // The animator bool that opens the door.
  std::string Paraname;
  bool DoorOpen = false;
  // A qualifying entry is being handled.
  bool DoOnce = false;
  // The player has left the zone at least once.
  bool GateExit = false;

  void fields(engine::field_visitor& v) override;
  void on_trigger_enter(engine::collider& other) override;
  void on_trigger_exit(engine::collider& other) override;
};

}  // namespace trackshot
