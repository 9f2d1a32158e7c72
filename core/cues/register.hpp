#pragma once
// The component types of the goal cues on the play screen (core/cues/): the enemy counter, the
// edge arrow and the glow on what clears a stop.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_cues_components(engine::component_registry& registry);

}  // namespace trackshot
