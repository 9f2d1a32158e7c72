#pragma once
// The component types of the walking player (player/walking/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_walking_components(engine::component_registry& registry);

}  // namespace trackshot
