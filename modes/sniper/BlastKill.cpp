/*
 * Reacts to colliders entering the trigger: it finds the root of whatever entered, kills it if
 * tagged Enemy, then pushes its rigid bodies away from this object's position.
 */
#include "modes/sniper/BlastKill.hpp"

#include "modes/sniper/sniper_kill.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void BlastKill::fields(engine::field_visitor& v) {
  engine::field(v, "Force", Force);
  engine::field(v, "Radius", Radius);
  engine::field(v, "UpwardsModifier", UpwardsModifier);
}

void BlastKill::on_trigger_enter(engine::collider& other) {
  engine::game_object& root = other.get_transform().root().object();
  if (!root.compare_tag("Enemy")) return;
  // The kill comes before the push, because the force is meant for the bodies it frees.
  sniper_kill(root);
  const engine::vec3 centre = get_transform().position();
  for (const auto& body : root.get_components_in_children<engine::rigid_body>())
    body->add_explosion_force(Force, centre, Radius, UpwardsModifier, engine::force_mode::velocity_change);
}

}  // namespace trackshot
