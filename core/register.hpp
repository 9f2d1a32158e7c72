#pragma once
// The component types of the level flow and sound (core/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_core_components(engine::component_registry& registry);

}  // namespace trackshot
