#pragma once
// The component types of tap-to-move and traffic (minigames/traffic/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_traffic_components(engine::component_registry& registry);

}  // namespace trackshot
