#pragma once
// The component types of the lesser characters: arrestable characters, aimers, runners,
// chargers and their zones (enemies/movers/).

#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_movers_components(engine::component_registry& registry);

}  // namespace trackshot
