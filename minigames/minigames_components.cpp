#include "app/game_components.hpp"

namespace trackshot {

void register_minigames_components(engine::component_registry& registry) { (void)registry; }

}  // namespace trackshot
