/*
 * Sends a car down its waypoints and turns it into a tumbling wreck when CarBoom is called.
 * on_frame starts Timer once play begins, Timer raises CanStart after the delay, and Drive then
 * steps the car until the track ends or the car is destroyed. IsDead and StopMoveToWaypoint are
 * not cleared here, so either one ends the driving.
 */
#include "minigames/traffic/MovingCars.hpp"

#include "core/GameManager.hpp"
#include "core/list_at.hpp"
#include "core/rules/take_out.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void MovingCars::fields(engine::field_visitor& v) {
  engine::field(v, "WayTracks", WayTracks);
  engine::field(v, "CurrenTrack", CurrenTrack);
  engine::field(v, "StopMoveToWaypoint", StopMoveToWaypoint);
  engine::field(v, "RunSpeed", RunSpeed);
  engine::field(v, "StartDelay", StartDelay);
  engine::field(v, "CanStart", CanStart);
  engine::field(v, "IsDead", IsDead);
  engine::field(v, "col", col);
  engine::field(v, "rb", rb);
  engine::field(v, "FireParticles", FireParticles);
  engine::field(v, "MinX", MinX);
  engine::field(v, "MaxX", MaxX);
  engine::field(v, "MinY", MinY);
  engine::field(v, "MaxY", MaxY);
  engine::field(v, "MinZ", MinZ);
  engine::field(v, "MaxZ", MaxZ);
  engine::field(v, "Force", Force);
  engine::field(v, "StartTimer", StartTimer);
}

void MovingCars::describe(engine::operations<MovingCars>& ops) { ops.add("CarBoom", &MovingCars::CarBoom); }

// The car drives in world space, free of its level's hierarchy.
void MovingCars::on_first_frame() { get_transform().detach(); }

void MovingCars::on_frame() {
  if (IsDead || !GameManager::ins->IsGameStarted) return;
  // Frames keep coming while the routine waits; StartTimer stops them from launching a second
  // countdown.
  if (!StartTimer) {
    start_routine(Timer());
    StartTimer = true;
  }
  if (!CanStart || StopMoveToWaypoint) return;
  Drive(scene_ref().clock().delta());
}

void MovingCars::Drive(float dt) {
  engine::transform& self = get_transform();
  const engine::vec3 w = list_at(WayTracks, CurrenTrack, "MovingCars.WayTracks")->position();
  if (engine::distance(self.position(), w) > reach) {
    // The car's model faces away from where it drives.
    engine::vec3 away = self.position() - w;
    // Dropping the height keeps the car level as it turns, while the move below still follows the
    // waypoint's height.
    away.y = 0;
    const engine::quat goal = engine::look_rotation(away);
    // Turns by a share of the remaining angle: at 1/60 s that is 15/60 = 0.25, and from 1/15 s
    // upward the clamp makes it the whole turn.
    self.set_rotation(engine::slerp(self.rotation(), goal, engine::clamp01(turn_rate * dt)));
    self.set_position(engine::move_towards(self.position(), w, RunSpeed * dt));
    return;
  }
  ++CurrenTrack;
  // With 3 waypoints, arrivals take the index to 1, 2, then 3, which ends the track. The flag then
  // keeps on_frame from calling Drive with an index past the end.
  if (CurrenTrack == static_cast<int>(WayTracks.size())) {
    // It got through.
    StopMoveToWaypoint = true;
    GameManager::ins->LevelFailedFunction();
  }
}

engine::routine MovingCars::Timer() {
  co_await engine::wait_seconds(StartDelay);
  CanStart = true;
}

void MovingCars::CarBoom() {
  if (IsDead) return;
  // Set before the count is lowered, so one car is never subtracted from EnemiesCount twice.
  IsDead = true;
  --PlayerScript::instance->EnemiesCount;
  take_out(object());
  col->set_enabled(true);
  // A body let go starts at rest: the wreck keeps the motion it was driving with.
  const engine::vec3 driving = rb->velocity();
  const engine::vec3 turning = rb->angular_velocity();
  rb->set_is_kinematic(false);
  rb->set_velocity(driving);
  rb->set_angular_velocity(turning);
  engine::random_source& random = scene_ref().random();
  const float x = random.range(MinX, MaxX);
  const float y = random.range(MinY, MaxY);
  const float z = random.range(MinZ, MaxZ);
  // Applied after the velocities are restored, so the blast adds to the driving motion.
  rb->add_force(engine::vec3{x, y, z} * Force, engine::force_mode::impulse);
  FireParticles->set_active(true);
}

}  // namespace trackshot
