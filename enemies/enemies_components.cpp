/*
 * Adds the shooting enemies' types to the registry directly and hands the same registry to
 * register_bodyguard_components, so the bodyguard types are listed there and not here.
 */
#include "app/game_components.hpp"
#include "enemies/Bullet.hpp"
#include "enemies/ShootingAI.hpp"
#include "enemies/ShootingScript.hpp"
#include "enemies/StrafeChecks.hpp"
#include "enemies/TargetShoot.hpp"
#include "enemies/bodyguard/register.hpp"

namespace trackshot {

void register_enemies_components(engine::component_registry& registry) {
  registry.add<ShootingAI>();
  registry.add<StrafeChecks>();
  registry.add<ShootingScript>();
  registry.add<TargetShoot>();
  registry.add<Bullet>();
  register_bodyguard_components(registry);
}

}  // namespace trackshot
