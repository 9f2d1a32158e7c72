#pragma once
// Registration of every component type a game scene uses.

#include "platform/data/builtin_components.hpp"
#include "platform/data/component_registry.hpp"

namespace trackshot {

// Every game component type, room by room (app/game_components.cpp lists the rooms).
void register_game_components(engine::component_registry& registry);

// The engine's component types and the game's: what a game scene needs.
void register_all_components(engine::component_registry& registry);

}  // namespace trackshot
