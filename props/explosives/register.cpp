/*
 * Adds the six explosive and breakable types to the caller's registry, one line for each type. A
 * new type in this folder needs an include and an add line here to be registered by this call.
 */
#include "props/explosives/register.hpp"

#include "props/explosives/BarrelExplosion.hpp"
#include "props/explosives/BreakableCrate.hpp"
#include "props/explosives/CheckForExplosion.hpp"
#include "props/explosives/DestroyWall.hpp"
#include "props/explosives/ExplodeNow.hpp"
#include "props/explosives/Explosion.hpp"

namespace trackshot {

void register_explosives_components(engine::component_registry& registry) {
  registry.add<DestroyWall>();
  registry.add<CheckForExplosion>();
  registry.add<ExplodeNow>();
  registry.add<Explosion>();
  registry.add<BarrelExplosion>();
  registry.add<BreakableCrate>();
}

}  // namespace trackshot
