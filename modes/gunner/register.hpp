#pragma once
// Registration of the gunner room's component types.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_gunner_components(engine::component_registry& registry);

}  // namespace trackshot
