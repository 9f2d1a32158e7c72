#pragma once
// The component types of the shooting enemies and their guns (enemies/shooting/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_shooting_components(engine::component_registry& registry);

}  // namespace trackshot
