/*
 * Passes one registry to the scratch and code minigames' registration functions, in that order.
 */
#include "app/game_components.hpp"
#include "minigames/code/register.hpp"
#include "minigames/scratch/register.hpp"

namespace trackshot {

void register_minigames_components(engine::component_registry& registry) {
  register_scratch_components(registry);
  register_code_components(registry);
}

}  // namespace trackshot
