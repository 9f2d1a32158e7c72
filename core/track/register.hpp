#pragma once
// The component types of the waypoint track the player walks (core/track/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_track_components(engine::component_registry& registry);

}  // namespace trackshot
