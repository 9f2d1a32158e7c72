/*
 * Lists the two step sounds and the six step intervals for a field visitor, each under its
 * member's own name; it plays nothing and times nothing, as the struct holds settings and no
 * running state.
 */
#include "player/walking/WalkRunSounds.hpp"

#include "platform/audio/audio_source.hpp"

namespace trackshot {

void WalkRunSounds::fields(engine::field_visitor& v) {
  engine::field(v, "WalkingSounds", WalkingSounds);
  engine::field(v, "RunningSounds", RunningSounds);
  engine::field(v, "TimeBetweenStepStandSprint", TimeBetweenStepStandSprint);
  engine::field(v, "TimeBetweenStepCrouchSprint", TimeBetweenStepCrouchSprint);
  engine::field(v, "TimeBetweenStandSteps", TimeBetweenStandSteps);
  engine::field(v, "TimeBetweenCrouchSteps", TimeBetweenCrouchSteps);
  engine::field(v, "TimeBetweenAimedStandSteps", TimeBetweenAimedStandSteps);
  engine::field(v, "TimeBetweenAimedCrouchSteps", TimeBetweenAimedCrouchSteps);
}

}  // namespace trackshot
