#pragma once
// A timed show of four objects: after a first wait, each of AllHands[0..3] is shown alone for
// its own time (AllValues[1..4]), then none. With fewer objects or times than that the show
// stops at the first missing one, everything hidden.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class TimerBasedActivation : public engine::behaviour<TimerBasedActivation> {
 public:
  static constexpr std::string_view component_name = "TimerBasedActivation";
  static constexpr int shown = 4;

  std::vector<engine::Ref<engine::game_object>> AllHands;
  // Seconds: the first wait, then how long each object stays.
  std::vector<float> AllValues;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;

 private:
  engine::routine Timer();
  void StartDeactivationLoop();
};

}  // namespace trackshot
