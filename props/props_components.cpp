/*
 * Adds six component types to the given registry: the wall and its watcher, the charge, two blast
 * zones and the crate. Their headers come from props/ itself.
 */
#include "app/game_components.hpp"
#include "props/BarrelExplosion.hpp"
#include "props/BreakableCrate.hpp"
#include "props/CheckForExplosion.hpp"
#include "props/DestroyWall.hpp"
#include "props/ExplodeNow.hpp"
#include "props/Explosion.hpp"

namespace trackshot {

void register_props_components(engine::component_registry& registry) {
  registry.add<DestroyWall>();
  registry.add<CheckForExplosion>();
  registry.add<ExplodeNow>();
  registry.add<Explosion>();
  registry.add<BarrelExplosion>();
  registry.add<BreakableCrate>();
}

}  // namespace trackshot
