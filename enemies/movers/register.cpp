/*
 * Adds the eight component types included here to the registry the caller passes in, and keeps no
 * state of its own. A new type in this list needs both its include and its add line.
 */
#include "enemies/movers/register.hpp"

#include "enemies/movers/ArrestMode.hpp"
#include "enemies/movers/BatZone.hpp"
#include "enemies/movers/Enemy.hpp"
#include "enemies/movers/HockeyEnemy.hpp"
#include "enemies/movers/JustAim.hpp"
#include "enemies/movers/JustRun.hpp"
#include "enemies/movers/MovingEnemyController.hpp"
#include "enemies/movers/RunAway.hpp"

namespace trackshot {

void register_movers_components(engine::component_registry& registry) {
  registry.add<Enemy>();
  registry.add<JustAim>();
  registry.add<JustRun>();
  registry.add<RunAway>();
  registry.add<HockeyEnemy>();
  registry.add<BatZone>();
  registry.add<MovingEnemyController>();
  registry.add<ArrestMode>();
}

}  // namespace trackshot
