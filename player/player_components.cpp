/*
 * Adds the player's component types to the registry it is given; a new player component needs its
 * own add line here to be registered with them.
 */
#include "app/game_components.hpp"
#include "player/FirstPersonController.hpp"
#include "player/Health.hpp"
#include "player/HealthBarScript.hpp"
#include "player/PlayerScript.hpp"
#include "player/TouchPad.hpp"
#include "player/TouchPadController.hpp"

namespace trackshot {

void register_player_components(engine::component_registry& registry) {
  registry.add<PlayerScript>();
  registry.add<HealthBarScript>();
  registry.add<FirstPersonController>();
  registry.add<TouchPad>();
  registry.add<TouchPadController>();
  registry.add<Health>();
}

}  // namespace trackshot
