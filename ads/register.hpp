#pragma once
// The component types of the ads (ads/): the video network's and the mobile SDK's buttons.

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_ads_components(engine::component_registry& registry);

}  // namespace trackshot
