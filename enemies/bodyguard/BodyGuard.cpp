/*
 * Runs a guard that goes from watching to feigned surrender and then to shooting or flight, each
 * frame choosing its steps from a few flags. SightStep sets StartFunctions and starts WaitTime,
 * which raises Signal; HandsCheat then counts Timer up to Aiming, and InCombat hands over to
 * CombatStep. The player's IsShootingMade flag replaces cheating and combat with EscapeStep.
 * Delays live in routines, and flags such as CanRun, IsShotmade and IsDestroyed keep the frame
 * step from starting one twice. Once IsDied is set, the frame step does nothing but start the
 * body's removal.
 */
#include "enemies/bodyguard/BodyGuard.hpp"

#include "core/GameManager.hpp"
#include "core/rules/kill_pose.hpp"
#include "core/rules/sight_ray.hpp"
#include "core/rules/turn_toward.hpp"
#include "enemies/shooting/ShootingScript.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {
constexpr float wait_before_cheating = 2;
constexpr float flash_time = 0.2f;
// An escape point counts as reached within this distance.
constexpr float reach_distance = 1;
// The runner's turning rate toward its next escape point.
constexpr float run_turn_rate = 15;
}  // namespace

void BodyGuard::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "HandsUpPara", HandsUpPara);
  engine::field(v, "AimPara", AimPara);
  engine::field(v, "ShootPara", ShootPara);
  engine::field(v, "SpeedParaName", SpeedParaName);
  engine::field(v, "GrabSpeed", GrabSpeed);
  engine::field(v, "TimeToGetIntoAimState", TimeToGetIntoAimState);
  engine::field(v, "InCombat", InCombat);
  engine::field(v, "Raycaster", Raycaster);
  engine::field(v, "StartFunctions", StartFunctions);
  engine::field(v, "Player", Player);
  engine::field(v, "StopRaycaster", StopRaycaster);
  engine::field(v, "Signal", Signal);
  engine::field(v, "IsHandsUp", IsHandsUp);
  engine::field(v, "Timer", Timer);
  engine::field(v, "Pistol", Pistol);
  engine::field(v, "TimeToShoot", TimeToShoot);
  engine::field(v, "damping", damping);
  engine::field(v, "IsShotmade", IsShotmade);
  engine::field(v, "MuzzleFlash", MuzzleFlash);
  engine::field(v, "ShootingScriptObj", ShootingScriptObj);
  engine::field(v, "offset", offset);
  engine::field(v, "IsDied", IsDied);
  engine::field(v, "RunSpeed", RunSpeed);
  engine::field(v, "RunAnimName", RunAnimName);
  engine::field(v, "CanRun", CanRun);
  engine::field(v, "OffsetWithEscapePoint", OffsetWithEscapePoint);
  engine::field(v, "WayTracks", WayTracks);
  engine::field(v, "CurrenTrack", CurrenTrack);
  engine::field(v, "StopMoveToWaypoint", StopMoveToWaypoint);
  engine::field(v, "IsDestroyed", IsDestroyed);
  engine::field(v, "TimeToDestroy", TimeToDestroy);
  engine::field(v, "MyHealth", MyHealth);
}

void BodyGuard::describe(engine::operations<BodyGuard>& ops) {
  ops.add("HandsUp", &BodyGuard::HandsUp);
  ops.add("Aiming", &BodyGuard::Aiming);
}

void BodyGuard::on_first_frame() {
  if (engine::Ref<engine::game_object> p = scene_ref().find_first_with_tag("Player")) Player = &p->get_transform();
}

void BodyGuard::on_frame() {
  if (IsDied) {
    if (!IsDestroyed) {
      start_routine(DestroyBot());
      IsDestroyed = true;
    }
    return;
  }
  const float dt = scene_ref().clock().delta();
  if (!StopRaycaster) SightStep();
  // Read once, so cheating, escape and combat agree within a frame. A guard that draws in
  // HandsCheat takes its first combat step in the same frame.
  const bool alarmed = PlayerScript::instance->IsShootingMade;
  if (StartFunctions && Signal && !alarmed) HandsCheat();
  if (alarmed && !EscapeStep(dt)) return;
  if (InCombat && !alarmed) CombatStep(dt);
}

void BodyGuard::SightStep() {
  engine::transform& eye = Raycaster->get_transform();
  eye.look_at(Player->position());
  Hit = sight_ray(scene_ref(), eye, sight_range);
  // The tag is read at the root, so a hit on a child collider of the player counts too; any other
  // result leaves the test to the next frame.
  if (!Hit.has_collider() || !Hit.collider->get_transform().root().object().compare_tag("Player")) return;
  PlayerScript::instance->Shot();
  // Set before HandsUp, which returns at once while StartFunctions is false.
  StartFunctions = true;
  StopRaycaster = true;
  HandsUp();
  start_routine(WaitTime());
}

bool BodyGuard::EscapeStep(float dt) {
  // CanRun lets the countdown, slow motion and run animation start on the first alarmed frame
  // only.
  if (!CanRun) {
    GameManager::ins->CountDown();
    scene_ref().clock().set_time_scale(escape_time_scale);
    start_routine(SlowMo());
    Anim->play(RunAnimName, 0, 0);
    CanRun = true;
  }
  if (StopMoveToWaypoint) return true;
  if (WayTracks.empty()) return false;
  engine::transform& self = get_transform();
  const engine::vec3 point = WayTracks[static_cast<std::size_t>(CurrenTrack)]->position();
  const engine::vec3 own = self.position();
  if (engine::distance(own, point) > reach_distance) {
    // The facing is built from the point toward the guard, so the model runs facing away.
    const engine::quat away = engine::look_rotation({own.x - point.x, 0, own.z - point.z});
    // With dt 0.02 the fraction is 0.3 of the remaining turn; from 1/15 of a second up, the clamp
    // holds it at 1.
    self.set_rotation(engine::slerp(self.rotation(), away, engine::clamp01(dt * run_turn_rate)));
    self.set_position(engine::move_towards(own, point, RunSpeed * dt));
    return true;
  }
  CurrenTrack += 1;
  // With three points the index goes 0, 1, 2 and then 3, which equals the size: StopMoveToWaypoint
  // then makes EscapeStep return before it can index past the end or fail the level again.
  if (CurrenTrack == static_cast<int>(WayTracks.size())) {
    StopMoveToWaypoint = true;
    GameManager::ins->LevelFailedFunction();
  }
  return true;
}

void BodyGuard::CombatStep(float dt) {
  aim_toward(get_transform(), Player->position(), offset, damping, dt);
  if (!IsShotmade) {
    start_routine(ShootTimer());
    IsShotmade = true;
  }
}

void BodyGuard::SetBool(const std::string& name, bool value) { Anim->set_bool(name, value); }

void BodyGuard::HandsUp() {
  if (InCombat || !StartFunctions) return;
  SetBool(HandsUpPara, true);
  Anim->set_float(SpeedParaName, 1);
  Timer = 0;
}

void BodyGuard::HandsCheat() {
  if (InCombat || !StartFunctions) return;
  SetBool(HandsUpPara, false);
  Anim->set_float(SpeedParaName, GrabSpeed);
  // HandsUp resets Timer, so with the default of 5, four seconds of cheating cut short by the
  // player's aim count for nothing and more than five new ones are needed.
  Timer += scene_ref().clock().delta();
  if (Timer > TimeToGetIntoAimState) Aiming();
}

void BodyGuard::Aiming() {
  InCombat = true;
  SetBool(AimPara, true);
  Pistol->set_active(true);
}

void BodyGuard::held_by_aim() {
  HandsUp();
  // Clearing Signal keeps on_frame out of HandsCheat, which would lower the hands again.
  Signal = false;
}

void BodyGuard::lose_health(float amount) {
  if (IsDied) return;
  MyHealth -= amount;
  // Zero counts as dead: 30 health at ten a hit goes 20, 10, 0, and the third hit kills.
  if (MyHealth > 0) return;
  // Marked dead before the take-out, so the guard's own frame never acts again.
  IsDied = true;
  kill_pose(object(), /*ragdoll=*/true);
}

engine::routine BodyGuard::WaitTime() {
  co_await engine::wait_seconds(wait_before_cheating);
  Signal = true;
}

// A guard marked dead during the wait still flashes, but its shot is given the death flag.
engine::routine BodyGuard::ShootTimer() {
  co_await engine::wait_seconds(TimeToShoot);
  // Tested again because the flag may have gone up during the wait; the shot is then dropped.
  if (PlayerScript::instance->IsShootingMade) co_return;
  ShootingScriptObj->Fire(IsDied);
  MuzzleFlash->set_active(true);
  co_await engine::wait_seconds(flash_time);
  MuzzleFlash->set_active(false);
  // Cleared only after the flash, so a cycle lasts TimeToShoot plus 0.2 seconds: 1.5 gives a shot
  // about every 1.7.
  IsShotmade = false;
}

engine::routine BodyGuard::SlowMo() {
  co_await engine::wait_seconds(GameManager::ins->Timer);
  scene_ref().clock().set_time_scale(1);
}

engine::routine BodyGuard::DestroyBot() {
  co_await engine::wait_seconds(TimeToDestroy);
  object().set_active(false);
}

}  // namespace trackshot
