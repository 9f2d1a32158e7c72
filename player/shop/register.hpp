#pragma once
// The component types of the hands shop (player/shop/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_shop_components(engine::component_registry& registry);

}  // namespace trackshot
