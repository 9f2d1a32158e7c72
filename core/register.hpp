#pragma once
// The component types of the game manager and the sound manager (core/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_core_components(engine::component_registry& registry);

}  // namespace trackshot
