#pragma once
// The component types of the cover-and-shoot soldiers and their label volumes (enemies/cover/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_cover_components(engine::component_registry& registry);

}  // namespace trackshot
