/*
 * Builds the track from the object's direct children in their order, finds the player and hides
 * the markers, then derives Kills on the first frame.
 */
#include "core/track/WayPoints.hpp"

#include "core/GameManager.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void WayPoints::fields(engine::field_visitor& v) {
  engine::field(v, "WayTrack", WayTrack);
  engine::field(v, "Player", Player);
  engine::field(v, "KillsToStartMove", KillsToStartMove);
  engine::field(v, "Kills", Kills);
}

// One step after the game manager, so that AllEnemies is read once the manager's own first frame
// has run.
int WayPoints::execution_order() const { return GameManager::first_frame_order + 1; }

void WayPoints::on_created() {
  instance = this;
  Player = scene_ref().find_first_with_tag("Player");
  WayTrack.clear();
  for (engine::transform* child : get_transform().children()) WayTrack.emplace_back(child);
  // The markers are only for laying out the track; every waypoint carries one.
  for (const auto& waypoint : WayTrack)
    waypoint->object().get_component<engine::mesh_renderer>()->set_enabled(false);
}

// With 10 enemies and KillsToStartMove at 3, Kills becomes 7.
void WayPoints::on_first_frame() { Kills = GameManager::ins->AllEnemies - KillsToStartMove; }

}  // namespace trackshot
