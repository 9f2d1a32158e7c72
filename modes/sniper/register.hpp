#pragma once
// Registration of the sniper room's component types.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_sniper_components(engine::component_registry& registry);

}  // namespace trackshot
