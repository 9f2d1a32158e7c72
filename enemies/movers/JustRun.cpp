#include "enemies/movers/JustRun.hpp"

#include "core/GameManager.hpp"
#include "core/list_at.hpp"
#include "core/rules/face_toward.hpp"
#include "core/rules/sight_of_player.hpp"
#include "core/rules/take_out.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

namespace {
constexpr float turn_rate = 15;
// A route point counts as reached this close.
constexpr float reach_distance = 1;
constexpr float sight_range = 100;
}  // namespace

void JustRun::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "WayTracks", WayTracks);
  engine::field(v, "CurrenTrack", CurrenTrack);
  engine::field(v, "StopMoveToWaypoint", StopMoveToWaypoint);
  engine::field(v, "RunSpeed", RunSpeed);
  engine::field(v, "StopRaycaster", StopRaycaster);
  engine::field(v, "Raycaster", Raycaster);
  engine::field(v, "player", player);
  engine::field(v, "offset", offset);
  engine::field(v, "IsDead", IsDead);
}

void JustRun::on_first_frame() {
  if (engine::Ref<engine::game_object> p = scene_ref().find_first_with_tag("Player")) player = p;
}

void JustRun::on_frame() {
  // Whoever kills the runner disables its animator; the runner takes that as its death.
  if (!IsDead && Anim && !Anim->enabled()) IsDead = true;
  if (IsDead) {
    RunSpeed = 0;
    return;
  }
  if (!StopRaycaster) {
    if (!eye_sees_player(scene_ref(), Raycaster->get_transform(), player->get_transform(), sight_range, hit)) return;
    StopRaycaster = true;
  }
  // An empty route ends the frame here, as a missing reference would.
  if (StopMoveToWaypoint || WayTracks.empty()) return;
  RunStep(scene_ref().clock().delta());
}

void JustRun::lose_health(float amount) {
  (void)amount;
  if (IsDead) return;
  IsDead = true;
  RunSpeed = 0;
  engine::game_object& root = get_transform().root().object();
  take_out(root);
  Anim->set_enabled(false);
}

void JustRun::RunStep(float dt) {
  const engine::vec3 p = list_at(WayTracks, CurrenTrack, "WayTracks")->position();
  engine::transform& self = get_transform();
  const engine::vec3 own = self.position();
  if (engine::distance(own, p) > reach_distance) {
    // From the route point toward the runner: the model is built facing its local back.
    face_toward(self, {own.x - p.x + offset.x, offset.y, own.z - p.z + offset.z}, turn_rate, dt);
    self.set_position(engine::move_towards(own, p, RunSpeed * dt));
    Anim->set_bool("Run", true);
    return;
  }
  CurrenTrack += 1;
  if (CurrenTrack == static_cast<int>(WayTracks.size())) {
    StopMoveToWaypoint = true;
    GameManager::ins->LevelFailedFunction();
  }
}

}  // namespace trackshot
