/*
 * Drives a truck along its stops, one press at a time. MoveToNextWaypoint raises MoveNow and hides
 * the control; on_frame then steps the truck until it is within reach, where it lowers MoveNow,
 * shows the control and advances CurrenTrack.
 */
#include "minigames/traffic/MoveTruck.hpp"

#include "core/list_at.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void MoveTruck::fields(engine::field_visitor& v) {
  engine::field(v, "WayTracks", WayTracks);
  engine::field(v, "CurrenTrack", CurrenTrack);
  engine::field(v, "RunSpeed", RunSpeed);
  engine::field(v, "MoveNow", MoveNow);
  engine::field(v, "IsLevelFinished", IsLevelFinished);
  engine::field(v, "StoreRunSpeed", StoreRunSpeed);
  engine::field(v, "MoveBtn", MoveBtn);
}

void MoveTruck::describe(engine::operations<MoveTruck>& ops) {
  ops.add("MoveToNextWaypoint", &MoveTruck::MoveToNextWaypoint);
}

void MoveTruck::on_first_frame() { StoreRunSpeed = RunSpeed; }

void MoveTruck::on_frame() {
  if (!MoveNow) return;
  // After the last stop there is nowhere to go: the truck stays and the control stays hidden.
  if (!has_index(WayTracks, CurrenTrack)) return;
  engine::transform& self = get_transform();
  const engine::vec3 w = WayTracks[static_cast<std::size_t>(CurrenTrack)]->position();
  if (engine::distance(self.position(), w) > reach) {
    // Arrival zeroed RunSpeed, so it has to be restored before the step below uses it.
    RunSpeed = StoreRunSpeed;
    self.set_position(engine::move_towards(self.position(), w, RunSpeed * scene_ref().clock().delta()));
    return;
  }
  MoveBtn->set_active(true);
  MoveNow = false;
  // Advanced on arrival, so the next press aims at the following stop. With 3 stops it ends at 3,
  // where has_index fails.
  ++CurrenTrack;
  RunSpeed = 0;
}

void MoveTruck::MoveToNextWaypoint() {
  MoveNow = true;
  MoveBtn->set_active(false);
}

}  // namespace trackshot
