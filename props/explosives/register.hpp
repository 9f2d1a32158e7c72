#pragma once
// The component types of explosives, blown walls and breakables (props/explosives/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_explosives_components(engine::component_registry& registry);

}  // namespace trackshot
