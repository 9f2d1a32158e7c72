/*
 * Latches PlayerCrossed when an object tagged Player enters; HockeyEnemy polls the flag, so
 * leaving the zone again does not call off a charge.
 */
#include "enemies/movers/BatZone.hpp"

#include "platform/data/component_registry.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

void BatZone::fields(engine::field_visitor& v) { engine::field(v, "PlayerCrossed", PlayerCrossed); }

void BatZone::on_trigger_enter(engine::collider& other) {
  if (other.object().compare_tag("Player")) PlayerCrossed = true;
}

}  // namespace trackshot
