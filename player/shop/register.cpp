/*
 * Adds the hands shop's single component type to the registry it is given.
 */
#include "player/shop/register.hpp"

#include "player/shop/HandSelection.hpp"

namespace trackshot {

void register_shop_components(engine::component_registry& registry) {
  registry.add<HandSelection>();
}

}  // namespace trackshot
