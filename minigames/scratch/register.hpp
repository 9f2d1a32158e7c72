#pragma once
// The component types of the scratch cover and the brush (minigames/scratch/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_scratch_components(engine::component_registry& registry);

}  // namespace trackshot
