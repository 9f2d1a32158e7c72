/*
 * Adds the first-play hint component to the registry it is handed.
 */
#include "core/hints/register.hpp"

#include "core/hints/FirstPlayHint.hpp"

namespace trackshot {

void register_hint_components(engine::component_registry& registry) {
  registry.add<FirstPlayHint>();
}

}  // namespace trackshot
