/*
 * Adds the five component types of the shooting enemies to the registry passed in; a new type in
 * this folder needs its own add call here.
 */
#include "enemies/shooting/register.hpp"

#include "enemies/shooting/Bullet.hpp"
#include "enemies/shooting/ShootingAI.hpp"
#include "enemies/shooting/ShootingScript.hpp"
#include "enemies/shooting/StrafeChecks.hpp"
#include "enemies/shooting/TargetShoot.hpp"

namespace trackshot {

void register_shooting_components(engine::component_registry& registry) {
  registry.add<ShootingAI>();
  registry.add<StrafeChecks>();
  registry.add<ShootingScript>();
  registry.add<TargetShoot>();
  registry.add<Bullet>();
}

}  // namespace trackshot
