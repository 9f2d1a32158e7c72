#pragma once
// Registration of the weapon-recoil room's component types.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_recoil_components(engine::component_registry& registry);

}  // namespace trackshot
