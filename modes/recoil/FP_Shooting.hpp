#pragma once
// Spent cartridges: while a pointer button is held, one cartridge copy falls from the ejection
// point every ShootingSlowness seconds, of one kind for the primary button and another for the
// secondary. The two share one cool-down, and the primary wins when both are held.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"

namespace trackshot {

class FP_Shooting : public engine::behaviour<FP_Shooting> {
 public:
  static constexpr std::string_view component_name = "FP_Shooting";

  // Seconds between two cartridges.
  float ShootingSlowness = 0;
  // The ejection point; cartridges appear one unit to its right, turned as it is.
  engine::Ref<engine::game_object> SpawnPositionCar;
  // The templates for the primary and the secondary button.
  engine::Ref<engine::game_object> Cardridge;
  engine::Ref<engine::game_object> Cardridge01;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

  [[nodiscard]] bool cooling() const { return beingHandled; }

 private:
  engine::routine Shooting();
  engine::routine Shooting_01();
  void Eject(const engine::game_object& cartridge);

  bool beingHandled = false;
};

}  // namespace trackshot
