/*
 * Registers no component types; the cast only marks the parameter used.
 */
#include "app/game_components.hpp"

namespace trackshot {

void register_core_components(engine::component_registry& registry) { (void)registry; }

}  // namespace trackshot
