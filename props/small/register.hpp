#pragma once
// The component types of the small behaviours (props/small/): spinner, billboard, detacher,
// level marker, per-level walk, cursor and the desktop test spawner.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_small_components(engine::component_registry& registry);

}  // namespace trackshot
