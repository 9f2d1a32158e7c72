/*
 * Each frame tests sight first and then, once the game has started, takes a patrol step.
 * SeesTarget puts the distance and angle tests before the ray, so the ray is cast only for a
 * target inside the cone. Patrol walks to the current point and there leaves the rest to
 * StayTimer, which advances CurrenTrack and clears CallOnce to let the walk resume.
 */
#include "enemies/cone/PlayerFinder.hpp"

#include "core/GameManager.hpp"
#include "core/list_at.hpp"
#include "core/rules/sight_ray.hpp"
#include "enemies/cone/FovVisualisation.hpp"
#include "platform/anim/animator.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void PlayerFinder::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "Target", Target);
  engine::field(v, "Raycaster", Raycaster);
  engine::field(v, "FovAngle", FovAngle);
  engine::field(v, "fov", fov);
  engine::field(v, "angle", angle);
  engine::field(v, "dir", dir);
  engine::field(v, "WayTracks", WayTracks);
  engine::field(v, "CurrenTrack", CurrenTrack);
  engine::field(v, "StopMoveToWaypoint", StopMoveToWaypoint);
  engine::field(v, "RunSpeed", RunSpeed);
  engine::field(v, "MinimumTimeToStay", MinimumTimeToStay);
  engine::field(v, "MaximumTimeToStay", MaximumTimeToStay);
  engine::field(v, "CallOnce", CallOnce);
}

void PlayerFinder::on_frame() {
  if (SeesTarget()) GameManager::ins->LevelFailedFunction();
  if (GameManager::ins->IsGameStarted) Patrol(scene_ref().clock().delta());
}

// Both limits are strict: a player exactly at the reach or on the cone's edge is not seen.
bool PlayerFinder::SeesTarget() {
  const engine::vec3 target = Target->position();
  Raycaster->look_at(target);
  dir = target - get_transform().position();
  const engine::transform& cone = fov->get_transform();
  angle = engine::angle(dir, cone.forward());
  // The cone's default view distance of 100 gives a reach of 10 units, which is also the ray's
  // length.
  const float reach = fov->Reach();
  if (!(engine::distance(target, cone.position()) < reach && angle < FovAngle)) return false;
  hit = sight_ray(scene_ref(), *Raycaster, reach);
  return hit.has_collider() && hit.transform->root().object().compare_tag("Player");
}

void PlayerFinder::Patrol(float dt) {
  // An empty patrol list or an index outside it leaves the guard standing.
  if (!has_index(WayTracks, CurrenTrack)) return;
  const engine::vec3 p = WayTracks[static_cast<std::size_t>(CurrenTrack)]->position();
  engine::transform& self = get_transform();
  const engine::vec3 here = self.position();
  if (engine::distance(here, p) > reach_point) {
    const engine::quat goal = engine::look_rotation({p.x - here.x, 0, p.z - here.z});
    self.set_rotation(engine::slerp(self.rotation(), goal, engine::clamp01(dt * turn_rate)));
    self.set_position(engine::move_towards(here, p, RunSpeed * dt));
    Anim->set_bool("Walk", true);
    return;
  }
  // The guard stays at the point while it waits, so without CallOnce each frame would start
  // another StayTimer and CurrenTrack would skip points.
  if (CallOnce) return;
  Anim->set_bool("Walk", false);
  start_routine(StayTimer());
  CallOnce = true;
}

engine::routine PlayerFinder::StayTimer() {
  co_await engine::wait_seconds(scene_ref().random().range(MinimumTimeToStay, MaximumTimeToStay));
  // With three points, index 2 becomes 3 and wraps to 0; a single point is simply visited again.
  if (++CurrenTrack >= static_cast<int>(WayTracks.size())) CurrenTrack = 0;
  CallOnce = false;
}

}  // namespace trackshot
