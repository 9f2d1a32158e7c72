#pragma once
// The component types of the first-play hints (core/hints/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_hint_components(engine::component_registry& registry);

}  // namespace trackshot
