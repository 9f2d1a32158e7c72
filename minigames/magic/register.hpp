#pragma once
// The component types of the magic levels (minigames/magic/): the magic player, its elements
// and fire sources, the boss and its thrown elements, and the walking enemies they fight.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_magic_components(engine::component_registry& registry);

}  // namespace trackshot
