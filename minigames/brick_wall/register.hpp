#pragma once
// The component types of the destructible brick wall (minigames/brick_wall/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_brick_wall_components(engine::component_registry& registry);

}  // namespace trackshot
