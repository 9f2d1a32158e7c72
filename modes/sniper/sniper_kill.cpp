/*
 * Drops the object into a ragdoll first, then sets the died flag on whichever of the two enemy
 * components it carries.
 */
#include "modes/sniper/sniper_kill.hpp"

#include "core/rules/kill_pose.hpp"
#include "enemies/bodyguard/BodyGuard.hpp"
#include "enemies/shooting/TargetShoot.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

void sniper_kill(engine::game_object& root) {
  kill_pose(root, /*ragdoll=*/true);
  if (auto guard = root.get_component<BodyGuard>()) guard->IsDied = true;
  if (auto shooter = root.get_component<TargetShoot>()) shooter->IsDied = true;
}

}  // namespace trackshot
