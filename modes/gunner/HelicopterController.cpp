/*
 * Runs the helicopter frame by frame: the bar eases toward Health, the damage fires light, then
 * death, explosion and flight are handled in that order. Health is lowered from outside by the
 * mounted gun's hits; once it is spent, the crash behaviour is marked dead, and its ExplodeNow
 * flag triggers Explode. While alive, Fly follows the route by CurrenTrack and FlashGuns blinks
 * the muzzle flashes.
 */
#include "modes/gunner/HelicopterController.hpp"

#include "core/GameManager.hpp"
#include "core/rules/fire_gate.hpp"
#include "modes/gunner/Move.hpp"
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/slider.hpp"

namespace trackshot {

void HelicopterController::fields(engine::field_visitor& v) {
  engine::field(v, "WayTracks", WayTracks);
  engine::field(v, "crashBehaviour", crashBehaviour);
  engine::field(v, "MoveSpeed", MoveSpeed);
  engine::field(v, "MuzzleFlashes", MuzzleFlashes);
  engine::field(v, "WeaponFireRate", WeaponFireRate);
  engine::field(v, "HeliSlider", HeliSlider);
  engine::field(v, "Health", Health);
  engine::field(v, "LerpSpeed", LerpSpeed);
  engine::field(v, "LeftFire", LeftFire);
  engine::field(v, "RightFire", RightFire);
  engine::field(v, "CentreFire", CentreFire);
  engine::field(v, "Boom", Boom);
  engine::field(v, "movescript", movescript);
}

void HelicopterController::live_fields(engine::field_visitor& v) {
  engine::field(v, "CurrenTrack", CurrenTrack);
  engine::field(v, "StopMoveToWaypoint", StopMoveToWaypoint);
  engine::field(v, "Nexttimetofire", Nexttimetofire);
  engine::field(v, "Timer", Timer);
  engine::field(v, "ShotMade", ShotMade);
}

// It may sit under its route in the level, but it flies in the world.
void HelicopterController::on_first_frame() { get_transform().detach(); }

void HelicopterController::on_frame() {
  const float dt = scene_ref().clock().frame_delta();
  engine::slider& bar = *HeliSlider;
  // Closes a share of the gap each frame: from 100 toward a Health of 60, a share of 0.1 gives 96.
  bar.set_value(engine::lerp(bar.value(), Health, LerpSpeed * dt));
  ShowFires();
  RotaryWingCrashBehaviour& crash = *crashBehaviour;
  if (Health <= 0) {
    crash.IsDead = true;
    MoveSpeed = 0;
    movescript->speed = 0;
    // A helicopter going down fires no more.
    SetFlashes(false);
  }
  // Tested before the return below, since a dead helicopter must still be able to explode.
  if (crash.ExplodeNow) Explode();
  if (crash.IsDead || StopMoveToWaypoint) return;
  Fly(dt);
}

// Each fire is tested on its own and none goes out again.
void HelicopterController::ShowFires() {
  if (Health < left_fire_below) LeftFire->set_active(true);
  if (Health < right_fire_below) RightFire->set_active(true);
  if (Health < centre_fire_below) CentreFire->set_active(true);
}

// The explosion is left in the world where the helicopter was.
void HelicopterController::Explode() {
  engine::game_object& boom = *Boom;
  boom.set_active(true);
  // Detached before the root is switched off; as a child, the explosion would vanish with it.
  boom.get_transform().detach();
  get_transform().root().object().set_active(false);
}

void HelicopterController::Fly(float dt) {
  // An empty route also returns here, so the helicopter stays put and the level is not failed.
  if (CurrenTrack >= static_cast<int>(WayTracks.size())) return;
  engine::transform& self = get_transform();
  const engine::vec3 waypoint = WayTracks[static_cast<std::size_t>(CurrenTrack)]->position();
  // The model faces away from where it flies, level with the ground.
  engine::vec3 away = self.position() - waypoint;
  away.y = 0;
  // Directly above or below the waypoint there is no level direction, and the rotation is kept.
  // Turning comes before the start check, so the helicopter already faces its first waypoint while
  // the game waits.
  if (engine::magnitude(away) > 0)
    self.set_rotation(engine::slerp(self.rotation(), engine::look_rotation(away), dt * turn_rate));

  GameManager& gm = *GameManager::ins;
  if (!gm.IsGameStarted) return;
  if (engine::distance(self.position(), waypoint) > waypoint_reach) {
    self.set_position(engine::move_towards(self.position(), waypoint, MoveSpeed * dt));
  } else if (++CurrenTrack >= static_cast<int>(WayTracks.size())) {
    StopMoveToWaypoint = true;
    gm.LevelFailedFunction();
    return;
  }
  FlashGuns(dt);
}

void HelicopterController::FlashGuns(float dt) {
  if (pass_fire_gate(Nexttimetofire, scene_ref().clock().time(), WeaponFireRate)) {
    SetFlashes(true);
    ShotMade = true;
  }
  if (!ShotMade) return;
  // Counts from the frame of the shot, that frame's time included.
  Timer += dt;
  if (Timer > flash_time) SetFlashes(false);
}

void HelicopterController::SetFlashes(bool on) {
  for (const auto& flash : MuzzleFlashes) flash->set_active(on);
  // Switching on leaves ShotMade and Timer to FlashGuns; switching off clears both, so the next
  // flash is timed from zero.
  if (on) return;
  ShotMade = false;
  Timer = 0;
}

}  // namespace trackshot
