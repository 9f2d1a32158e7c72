#pragma once
// Registration of the door, gate, switch and timed-activation components.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_doors_components(engine::component_registry& registry);

}  // namespace trackshot
