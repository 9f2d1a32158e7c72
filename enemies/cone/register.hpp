#pragma once
// The component types of patrolling guards and their view cones (enemies/cone/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_cone_components(engine::component_registry& registry);

}  // namespace trackshot
