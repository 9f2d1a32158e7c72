#include "app/game_components.hpp"

namespace trackshot {

void register_props_components(engine::component_registry& registry) { (void)registry; }

}  // namespace trackshot
