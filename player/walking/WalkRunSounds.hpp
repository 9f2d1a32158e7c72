#pragma once
// Footstep settings of the first-person controller; scene data that no behaviour reads.

#include <string_view>

#include "platform/scene/fields.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class audio_source;
}

namespace trackshot {

struct WalkRunSounds {
  static constexpr std::string_view record_name = "WalkRunSounds";

  engine::Ref<engine::audio_source> WalkingSounds;
  engine::Ref<engine::audio_source> RunningSounds;
  float TimeBetweenStepStandSprint = 0.6f;
  float TimeBetweenStepCrouchSprint = 1;
  float TimeBetweenStandSteps = 1;
  float TimeBetweenCrouchSteps = 0.6f;
  float TimeBetweenAimedStandSteps = 1;
  float TimeBetweenAimedCrouchSteps = 0.6f;

  void fields(engine::field_visitor& v);
};

}  // namespace trackshot
