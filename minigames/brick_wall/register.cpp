/*
 * Puts the four component types of the brick wall into the registry passed in; a new component of
 * this game has to be added here too.
 */
#include "minigames/brick_wall/register.hpp"

#include "minigames/brick_wall/DWGBrickWall.hpp"
#include "minigames/brick_wall/DWGColliderEnabler.hpp"
#include "minigames/brick_wall/DWGDestroyer.hpp"
#include "minigames/brick_wall/DWGPhysicsCheck.hpp"

namespace trackshot {

void register_brick_wall_components(engine::component_registry& registry) {
  registry.add<DWG::DWGDestroyer>();
  registry.add<DWG::DWGPhysicsCheck>();
  registry.add<DWG::DWGColliderEnabler>();
  registry.add<DWG::DWGBrickWall>();
}

}  // namespace trackshot
