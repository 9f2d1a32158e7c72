#pragma once
// The component types of the code entry (minigames/code/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_code_components(engine::component_registry& registry);

}  // namespace trackshot
