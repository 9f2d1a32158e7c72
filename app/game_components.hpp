#pragma once
// Registration of the game's component types, one function per game folder.

#include "platform/data/builtin_components.hpp"
#include "platform/data/component_registry.hpp"

namespace trackshot {

void register_core_components(engine::component_registry& registry);
void register_player_components(engine::component_registry& registry);
void register_enemies_components(engine::component_registry& registry);
void register_modes_components(engine::component_registry& registry);
void register_minigames_components(engine::component_registry& registry);
void register_props_components(engine::component_registry& registry);
void register_ads_components(engine::component_registry& registry);

// Every game component type.
inline void register_game_components(engine::component_registry& registry) {
  register_core_components(registry);
  register_player_components(registry);
  register_enemies_components(registry);
  register_modes_components(registry);
  register_minigames_components(registry);
  register_props_components(registry);
  register_ads_components(registry);
}

// The engine's component types and the game's: what a game scene needs.
inline void register_all_components(engine::component_registry& registry) {
  engine::register_builtin_components(registry);
  register_game_components(registry);
}

}  // namespace trackshot
