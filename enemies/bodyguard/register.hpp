#pragma once
// Registration of the bodyguard room's component types.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_bodyguard_components(engine::component_registry& registry);

}  // namespace trackshot
