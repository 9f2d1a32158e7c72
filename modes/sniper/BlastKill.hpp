#pragma once
// The blast of an explosive that the scope sets off: every enemy that the blast zone reaches is
// killed as the rifle kills, and its freed body is thrown outward from the blast.

#include <string_view>

#include "platform/scene/component.hpp"

namespace engine {
class collider;
}

namespace trackshot {

class BlastKill : public engine::behaviour<BlastKill> {
 public:
  static constexpr std::string_view component_name = "BlastKill";

  // The impulse at the blast's centre, fading to nothing at Radius.
  float Force = 8;
  float Radius = 6;
  // Lifts what the blast throws.
  float UpwardsModifier = 1;

  void fields(engine::field_visitor& v) override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
