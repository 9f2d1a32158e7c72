/*
 * Adds the code finder and its keypad to the component registry it is given.
 */
#include "minigames/code/register.hpp"

#include "minigames/code/CodeFinder.hpp"
#include "minigames/code/CodeKeypad.hpp"

namespace trackshot {

void register_code_components(engine::component_registry& registry) {
  registry.add<CodeFinder>();
  registry.add<CodeKeypad>();
}

}  // namespace trackshot
