#include "app/game_components.hpp"

namespace trackshot {

void register_player_components(engine::component_registry& registry) { (void)registry; }

}  // namespace trackshot
