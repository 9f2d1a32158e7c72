/*
 * Adds the component types used by the magic levels to the registry passed in.
 */
#include "minigames/magic/register.hpp"

#include "minigames/magic/ElectricElement.hpp"
#include "minigames/magic/ElementBurst.hpp"
#include "minigames/magic/ElementTrail.hpp"
#include "minigames/magic/EnemyBoss.hpp"
#include "minigames/magic/FireElement.hpp"
#include "minigames/magic/MagicPlayer.hpp"
#include "minigames/magic/MoveBossElement.hpp"
#include "minigames/magic/MovingElement.hpp"

namespace trackshot {

// Each type is named as a template argument, so a new component needs both its header included
// above and its own add call here.
void register_magic_components(engine::component_registry& registry) {
  registry.add<MagicPlayer>();
  registry.add<MovingElement>();
  registry.add<FireElement>();
  registry.add<ElectricElement>();
  registry.add<EnemyBoss>();
  registry.add<MoveBossElement>();
  registry.add<ElementTrail>();
  registry.add<ElementBurst>();
}

}  // namespace trackshot
