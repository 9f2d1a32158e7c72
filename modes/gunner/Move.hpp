#pragma once
// Pushes its object along its own forward axis while the helicopter is alive and play has
// started (the helicopter's route drifts on with it); the helicopter's death stops it.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class RotaryWingCrashBehaviour;

class Move : public engine::behaviour<Move> {
 public:
  static constexpr std::string_view component_name = "Move";

  engine::Ref<RotaryWingCrashBehaviour> heli;
  // Units per second.
  float speed = 3;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
};

}  // namespace trackshot
