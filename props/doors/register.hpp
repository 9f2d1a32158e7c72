#pragma once
// The component types of doors, gates, switches and timed activation (props/doors/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_doors_components(engine::component_registry& registry);

}  // namespace trackshot
