/*
 * Drives a player along a chain of track points and fires a pistol at what the camera's aim ray
 * meets. Each physics step of a started game, while the player lives, updates the progress bar,
 * advances the track, casts the ray, holds an aimed enemy and fires if due. The current point is
 * handled as reached, halted or walking. Jumps, ladders, ziplines and wall runs start once per
 * point, and their routines move the track on when they end. Shots share hit, CanShoot,
 * OneTimeShot and the GameManager's bullet counts from one step to the next.
 */
#include "player/walking/PlayerScript.hpp"

#include "core/GameManager.hpp"
#include "core/SoundManager.hpp"
#include "core/track/StopTrack.hpp"
#include "core/track/WallDirection.hpp"
#include "core/track/WayPoints.hpp"
#include "core/list_at.hpp"
#include "core/rules/aim_hold.hpp"
#include "core/rules/enemy_health.hpp"
#include "core/rules/fire_gate.hpp"
#include "core/rules/head_shot.hpp"
#include "core/rules/sight_ray.hpp"
#include "core/rules/take_out.hpp"
#include "platform/anim/animator.hpp"
#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/stored_hit_fields.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/slider.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/Health.hpp"
#include "player/walking/HitMarker.hpp"
#include "player/walking/ShotImpacts.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot {

namespace {

constexpr engine::color white{1, 1, 1, 1};
constexpr engine::color red{1, 0, 0, 1};
// Shots in a magazine after every reload.
constexpr int magazine_size = 6;
// Index of the level object whose player follows the waypoints' heights.
constexpr int heights_followed_level = 2;
// How far the aim ray reaches.
constexpr float aim_range = 1000;
// On a ladder the view tips up the rungs toward the roof's edge instead of into the wall.
constexpr float ladder_look_up = 30;
constexpr float ladder_look_seconds = 0.4f;
// The view is level again 1.2 + 0.4 = 1.6 seconds into the climb, before LadderAnimator brings the
// normal model back at 1.8.
constexpr float ladder_look_level_at = 1.2f;

// The angle equal to `target` (mod 360) that lies nearest `current`, so that a tween of one
// Euler angle turns the short way instead of unwinding through a full turn.
float nearest_equivalent(float current, float target) {
  // From 350 to a target of 0 the delta is 10, so the result is 360 and the tween turns 10 degrees
  // instead of 350.
  return current + engine::delta_angle(current, target);
}

}  // namespace

void PlayerScript::live_fields(engine::field_visitor& v) { engine::visit_stored_hit(v, "hit", hit); }

void PlayerScript::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "ReloadTime", ReloadTime);
  engine::field(v, "ReloadAnim", ReloadAnim);
  engine::field(v, "ShootAnim", ShootAnim);
  engine::field(v, "FallAnim", FallAnim);
  engine::field(v, "idleAnim", idleAnim);
  engine::field(v, "LandAnim", LandAnim);
  engine::field(v, "walk", walk);
  engine::field(v, "PlayerRot", PlayerRot);
  engine::field(v, "BulletPrefab", BulletPrefab);
  engine::field(v, "ShootingPoint", ShootingPoint);
  engine::field(v, "LadderObj", LadderObj);
  engine::field(v, "ZiplineObj", ZiplineObj);
  engine::field(v, "MuzzleFlash", MuzzleFlash);
  engine::field(v, "TimeToDeactiveMuzzleFlash", TimeToDeactiveMuzzleFlash);
  engine::field(v, "FpsCamera", FpsCamera);
  engine::field(v, "WeaponFireRate", WeaponFireRate);
  engine::field(v, "Nexttimetofire", Nexttimetofire);
  engine::field(v, "shootnow", shootnow);
  engine::field(v, "joystick", joystick);
  engine::field(v, "RotationSpeed", RotationSpeed);
  engine::field(v, "rb", rb);
  engine::field(v, "RotationVect", RotationVect);
  engine::field(v, "YRot", YRot);
  engine::field(v, "DoOnce", DoOnce);
  engine::field(v, "targetRotation", targetRotation);
  engine::field(v, "AllEnemies", AllEnemies);
  engine::field(v, "EnemiesCount", EnemiesCount);
  engine::field(v, "CanArrest", CanArrest);
  engine::field(v, "Point", Point);
  engine::field(v, "Donow", Donow);
  engine::field(v, "HealthBar", HealthBar);
  engine::field(v, "IsWalking", IsWalking);
  engine::field(v, "idlestate", idlestate);
  engine::field(v, "WalkToWayPoint", WalkToWayPoint);
  engine::field(v, "WalkingSpeed", WalkingSpeed);
  engine::field(v, "Counts", Counts);
  engine::field(v, "st", st);
  engine::field(v, "AllTracks", AllTracks);
  engine::field(v, "IsDie", IsDie);
  engine::field(v, "ShootingActive", ShootingActive);
  engine::field(v, "IsShootingMade", IsShootingMade);
  engine::field(v, "StoreWalkingSpeed", StoreWalkingSpeed);
  engine::field(v, "IsPraising", IsPraising);
  engine::field(v, "Praises", Praises);
  engine::field(v, "IsReload", IsReload);
  engine::field(v, "LayerToAvoid", LayerToAvoid);
  engine::field(v, "FinalMan", FinalMan);
  engine::field(v, "ForceIdle", ForceIdle);
  engine::field(v, "ShootForJustAim", ShootForJustAim);
  engine::field(v, "RepeatShoot", RepeatShoot);
  engine::field(v, "ProgressionBar", ProgressionBar);
  engine::field(v, "CheckJump", CheckJump);
  engine::field(v, "whatIsWall", whatIsWall);
  engine::field(v, "wallrunForce", wallrunForce);
  engine::field(v, "maxWallrunTime", maxWallrunTime);
  engine::field(v, "maxWallSpeed", maxWallSpeed);
  engine::field(v, "isWallRight", isWallRight);
  engine::field(v, "isWallLeft", isWallLeft);
  engine::field(v, "isWallRunning", isWallRunning);
  engine::field(v, "maxWallRunCameraTilt", maxWallRunCameraTilt);
  engine::field(v, "wallRunCameraTilt", wallRunCameraTilt);
  engine::field(v, "orientation", orientation);
  engine::field(v, "TemporaryWallDir", TemporaryWallDir);
  engine::field(v, "AutoShoot", AutoShoot);
  engine::field(v, "TimerForMuzzleFlash", TimerForMuzzleFlash);
  engine::field(v, "CanShoot", CanShoot);
  engine::field(v, "OneTimeShot", OneTimeShot);
  engine::field(v, "EnemyMovePoint", EnemyMovePoint);
  engine::field(v, "EnemyBloodEffect", EnemyBloodEffect);
}

void PlayerScript::describe(engine::operations<PlayerScript>& ops) {
  // The strings are the names these methods are registered under. They are separate from the C++
  // names, so renaming a method does not require changing its string.
  ops.add("GetWayPoint", &PlayerScript::GetWayPoint);
  ops.add("Fire", &PlayerScript::Fire);
  ops.add("Shoot", &PlayerScript::Shoot);
  ops.add("FinishGame", &PlayerScript::FinishGame);
  ops.add("Shot", &PlayerScript::Shot);
  ops.add("PlayerHealth", &PlayerScript::PlayerHealth);
  ops.add("UpdateHealthBar", &PlayerScript::UpdateHealthBar);
}

// The last player created becomes the instance, replacing any before it.
void PlayerScript::on_created() { instance = this; }

void PlayerScript::on_first_frame() {
  engine::scene& s = scene_ref();
  // Keeps the configured speed, because stops and Advance set WalkingSpeed to 0 and WalkingStep
  // restores it from here.
  StoreWalkingSpeed = WalkingSpeed;
  HealthBar.Initialize();
  // The list is gathered afresh by tag, so enemies put there by the scene data are dropped first.
  AllEnemies.clear();
  for (const engine::Ref<engine::game_object>& enemy : s.find_with_tag("Enemy")) AllEnemies.emplace_back(enemy);
  EnemiesCount = static_cast<int>(AllEnemies.size());
  if (engine::Ref<engine::game_object> last = s.find_first_with_tag("LastWaypoint")) {
    st = last->get_component<StopTrack>();
    // The bar shows the distance left, in a straight line and not along the track. Its maximum is
    // the distance at the start, so it begins full and falls as the player gets nearer.
    const float d = engine::distance(get_transform().position(), st->get_transform().position());
    engine::slider& bar = *ProgressionBar;
    bar.set_range(bar.min_value(), d);
    bar.set_value(d);
  }
  if (WayPoints::instance) GetWayPoint();
}

void PlayerScript::on_physics_step() {
  if (IsDie || !GameManager::ins->IsGameStarted) return;
  const float dt = scene_ref().clock().delta();
  UpdateProgressBar(dt);
  if (WayPoints::instance) TrackStep(dt);
  // The ray is cast after TrackStep has moved the player, and HoldAimedEnemy works from this hit.
  // AutoFireStep casts again before a shot.
  CastAimRay();
  HoldAimedEnemy();
  AutoFireStep();
}

// An enemy under the aim is held (a guard keeps its hands up); the aim leaving it for something
// else lets the last one held go.
void PlayerScript::HoldAimedEnemy() {
  // Aiming at nothing returns here, so it leaves the last enemy held.
  if (!hit.has_collider()) return;
  engine::game_object& root = hit.collider->get_transform().root().object();
  if (aim_hold* held = aim_hold_on(root)) {
    // An enemy that does not answer the aim also returns early, without releasing the one held
    // before.
    if (!held->answers_aim()) return;
    Donow = true;
    TempBodyGuardScript = dynamic_cast<engine::component*>(held);
    held->held_by_aim();
  } else if (Donow && TempBodyGuardScript) {
    // Donow stays true after a release, so this call repeats on each step the aim rests on
    // something that cannot be held; released_by_aim has to tolerate that.
    if (auto* last = dynamic_cast<aim_hold*>(TempBodyGuardScript.get())) last->released_by_aim();
  }
}

void PlayerScript::GetWayPoint() {
  auto& track = WayPoints::instance->WayTrack;
  // Counts is the index of the current point. Advance raises it first and then calls this, so
  // AllTracks and Counts stay in step.
  AllTracks = list_at(track, Counts, "WayTrack")->object().get_component<StopTrack>();
}

// With the bar at 50, 43 units left and a step of 0.02 seconds, the bar moves 3 * 0.02 = 6% of the
// way from 50 to 40, to 49.4.
void PlayerScript::UpdateProgressBar(float dt) {
  if (!st) return;
  const float d = engine::distance(get_transform().position(), st->get_transform().position());
  engine::slider& bar = *ProgressionBar;
  // Eases toward the remaining distance less 3 units.
  bar.set_value(engine::lerp(bar.value(), d - 3, 3 * dt));
}

// Needs st and AllTracks to be set: st is the last point of the track and decides when the run is
// over, AllTracks is the point being worked on now.
void PlayerScript::TrackStep(float dt) {
  StopTrack& last = *st;
  if (last.IsLastOnce && Counts > 1 && last.ReachedLast) {
    WalkingSpeed = 0;
    if (IsWalking) {
      if (!IsReload) SetIdlePose();
      IsWalking = false;
    }
    // Sets the idle pose once at the end of the track, even if a reload kept the branch above from
    // doing so.
    if (!ForceIdle) {
      SetIdlePose();
      ForceIdle = true;
    }
    return;
  }
  // The reached state is tested first, so a point opened by ReleaseStopPoint goes to ReachedStep
  // from the next step on.
  StopTrack& t = *AllTracks;
  if (t.IsReached)
    ReachedStep(t, dt);
  else if (t.IsStopTrack && t.TempReach)
    HaltedStep(t);
  else
    WalkingStep(t, dt);
}

// Runs on each step for as long as the reached point stays current. IsActivitySpot records that
// the one-time start of a jump, ladder, zipline or wall run has been made, so forces and routines
// are not started twice. A point of none of these kinds advances at once.
void PlayerScript::ReachedStep(StopTrack& t, float dt) {
  engine::transform& self = get_transform();
  if (t.IsJumpPoint) {
    if (!t.IsActivitySpot) {
      rb->add_force(self.up() * t.UpForce, engine::force_mode::velocity_change);
      rb->add_force(self.forward() * t.ForwardForce, engine::force_mode::velocity_change);
      t.IsActivitySpot = true;
      start_routine(JumpAnimator(0.5f));
    }
  } else if (t.IsLadder) {
    if (!t.IsActivitySpot) {
      t.IsActivitySpot = true;
      // A kinematic body ignores gravity and forces, so the climb comes from the translate below
      // alone. LadderAnimator clears the flag before its hop, which needs forces to work.
      rb->set_is_kinematic(true);
      start_routine(LadderAnimator());
    }
    self.translate({0, t.LadderUpSpeed * dt, 0}, engine::space::self);
  } else if (t.IsZipline) {
    if (!t.IsActivitySpot) {
      start_routine(ZiplineAnimator());
      t.IsActivitySpot = true;
      start_routine(ZiplineFunction());
    }
  } else if (t.IsWallMove) {
    if (!t.IsActivitySpot) {
      // The point's first child must carry the WallDirection. Its side gives the tilt here, and
      // StartWallrun reads it again on later steps to choose the direction of its push.
      const engine::Ref<engine::transform> first(t.get_transform().child(0));
      TemporaryWallDir = first->object().get_component<WallDirection>();
      const float tilt = TemporaryWallDir->WallRight ? 35.0f : -35.0f;
      scene_ref().tweens().rotate_local_axis(
          self, 2, nearest_equivalent(self.local_euler_angles().z, tilt), 1);
      start_routine(WallRunFunction());
      t.IsActivitySpot = true;
    }
    StartWallrun();
  } else if (!WalkToWayPoint) {
    Advance();
  }
}

void PlayerScript::ReleaseStopPoint(StopTrack& t) {
  t.IsStopTrack = false;
  t.IsReached = true;
}

// Holds the player at a stop point until it is released. The release only changes the point's
// flags; the track itself moves on in a later step, through ReachedStep.
void PlayerScript::HaltedStep(StopTrack& t) {
  GameManager& gm = *GameManager::ins;
  WalkingSpeed = 0;
  // A stop point guarded by a wall is released by that wall being blown, not by the count.
  const bool guarded_by_wall = bool(t.WallCheck);
  // With DefaultEnemies at 10 and EnemiesKillToCheck at 3, an unguarded point opens when
  // AllEnemies equals 7. CanArrest opens a point with or without a wall.
  if (!guarded_by_wall && gm.AllEnemies == gm.DefaultEnemies - t.EnemiesKillToCheck)
    ReleaseStopPoint(t);
  else if (CanArrest)
    ReleaseStopPoint(t);
  if (guarded_by_wall && t.WallCheck->IsBoom) ReleaseStopPoint(t);
  FirstPersonController::instance->RotateView();
  // Runs on the first halted step after a walk, since IsWalking is cleared at the end and
  // WalkingStep sets it again.
  if (IsWalking) {
    // A stop point holds the player where it is: what is left of a run or a jump does not
    // carry them on past it.
    const engine::vec3 v = rb->velocity();
    // The vertical speed is kept, so a player stopped in the air still falls.
    rb->set_velocity({0, v.y, 0});
    gm.TouchPad->set_active(true);
    gm.PistolBullets->set_active(true);
    if (!IsReload) {
      if (guarded_by_wall && t.WallCheck->IsBoom)
        ReleaseStopPoint(t);
      else
        SetIdlePose();
    }
    IsWalking = false;
  }
  WalkToWayPoint = false;
}

void PlayerScript::WalkingStep(StopTrack& t, float dt) {
  GameManager& gm = *GameManager::ins;
  SoundManager::ins->FootStepFunction();
  // Walking restores health: each step eases the fill toward a full bar.
  PlayerHealth(1);

  engine::transform& self = get_transform();
  engine::transform& body = *PlayerRot;
  const engine::transform& goal = t.get_transform();
  if (t.LookMyRotationAlso) {
    body.set_rotation(engine::lerp(self.rotation(), goal.rotation(), 3 * dt));
  } else {
    // The goal is taken at the body's own height, so a point above or below does not tip the view
    // up or down.
    const engine::vec3 level_goal{goal.position().x, body.position().y, goal.position().z};
    const engine::vec3 to_goal = level_goal - body.position();
    // Standing on the point itself there is nothing to face.
    const engine::quat facing =
        engine::magnitude(to_goal) > 0 ? engine::look_rotation(to_goal) : body.rotation();
    body.set_rotation(engine::lerp(body.rotation(), facing, 3 * dt));
  }

  WalkingSpeed = StoreWalkingSpeed;
  const engine::vec3 here = self.position();
  engine::vec3 target = goal.position();
  // Outside that level the target takes the player's own height, so the walk moves only across the
  // ground.
  if (!list_at(gm.Levels, heights_followed_level, "Levels")->active_in_hierarchy()) target.y = here.y;
  // At a speed of 5 and a step of 0.02 seconds the player covers 0.1 units, and stops on the
  // target instead of passing it.
  self.set_position(engine::move_towards(here, target, WalkingSpeed * dt));

  // The change from standing to walking is made once per point. Clearing shootnow stops automatic
  // fire on the way. During a reload the trigger and the pose are left alone, because ReloadNow
  // has set the animation flags and still needs them.
  if (!IsWalking) {
    engine::transform& cam = *FpsCamera;
    const float pitch = cam.local_euler_angles().x;
    if (pitch > 0) scene_ref().tweens().rotate_local_axis(cam, 0, nearest_equivalent(pitch, 0), 1);
    gm.TouchPad->set_active(false);
    gm.PistolBullets->set_active(false);
    if (!IsReload) {
      ColorCrossHair(white);
      shootnow = false;
      SetBool(ShootAnim, false);
      SetBool(walk, true);
      SetBool(idleAnim, false);
    }
    IsWalking = true;
  }
  WalkToWayPoint = false;
}

// Makes the next point current. Clearing IsWalking sends the next walking step through its
// start-up branch again, even between two plain points, and the speed stays 0 until that step
// restores it.
void PlayerScript::Advance() {
  IsWalking = false;
  WalkingSpeed = 0;
  Counts += 1;
  GetWayPoint();
  WalkToWayPoint = true;
}

// Advance sets WalkToWayPoint, and the next walking or halted step clears it. Two calls with no
// such step between them therefore move the track on only once.
void PlayerScript::AdvanceIfDue() {
  if (!WalkToWayPoint) Advance();
}

void PlayerScript::SetIdlePose() {
  SetBool(walk, false);
  SetBool(idleAnim, true);
}

void PlayerScript::SetBool(const std::string& name, bool value) { Anim->set_bool(name, value); }

void PlayerScript::ColorCrossHair(engine::color c) { GameManager::ins->CrossHair->set_color(c); }

void PlayerScript::StartWallrun() {
  engine::rigid_body& body = *rb;
  body.set_use_gravity(false);
  isWallRunning = true;
  // Over the speed limit no push is added, but gravity is already off, so the player keeps its
  // height on the wall.
  if (body.speed() > maxWallSpeed) return;
  const float dt = scene_ref().clock().delta();
  // A sideways push toward the wall of a fifth of the forward force.
  const float side = TemporaryWallDir->WallRight ? 5.0f : -5.0f;
  body.add_force(orientation->forward() * wallrunForce * dt, engine::force_mode::force);
  // With a wallrunForce of 1000 and the wall on the left, 1000 / -5 = -200 along the right axis,
  // which is a push to the left.
  body.add_force(orientation->right() * wallrunForce / side * dt, engine::force_mode::force);
}

void PlayerScript::StopWallRun() {
  isWallRunning = false;
  rb->set_use_gravity(true);
}

// Works by time alone: with the 0.5 passed by ReachedStep, the landing pose ends after 0.5 seconds
// and the track moves on after 1.5, whether or not the player has touched the ground.
engine::routine PlayerScript::JumpAnimator(float seconds) {
  SetBool(walk, false);
  SetBool(LandAnim, true);
  co_await engine::wait_seconds{seconds};
  SetBool(LandAnim, false);
  co_await engine::wait_seconds{1};
  SetBool(walk, true);
  AdvanceIfDue();
}

engine::routine PlayerScript::LadderAnimator() {
  Anim->rebind();
  shootnow = false;
  MuzzleFlash->set_active(false);
  SetBool(idleAnim, true);
  SetBool(walk, false);
  LadderObj->set_active(true);
  Anim->object().set_active(false);
  start_routine(LadderLook());
  co_await engine::wait_seconds{1.8f};
  LadderObj->set_active(false);
  Anim->object().set_active(true);
  co_await engine::wait_seconds{0.6f};
  // Off the top: a hop up and forward.
  rb->set_is_kinematic(false);
  rb->add_force(get_transform().up() * 6.0f, engine::force_mode::velocity_change);
  rb->add_force(get_transform().forward() * 4.0f, engine::force_mode::velocity_change);
  SetBool(walk, true);
  co_await engine::wait_seconds{0.1f};
  SetBool(LandAnim, true);
  co_await engine::wait_seconds{0.3f};
  SetBool(LandAnim, false);
  co_await engine::wait_seconds{0.2f};
  SetBool(walk, true);
  AdvanceIfDue();
}

// Up the rungs while climbing, level again as the eye comes over the roof's edge.
engine::routine PlayerScript::LadderLook() {
  // A negative pitch looks up, so the constant is negated here.
  TiltView(-ladder_look_up, ladder_look_seconds);
  co_await engine::wait_seconds{ladder_look_level_at};
  TiltView(0, ladder_look_seconds);
}

void PlayerScript::TiltView(float pitch, float seconds) {
  engine::transform& cam = *FpsCamera;
  scene_ref().tweens().rotate_local_axis(cam, 0, nearest_equivalent(cam.local_euler_angles().x, pitch), seconds);
}

// Runs beside ZiplineFunction: this routine swaps the models and moves the track on after the
// ride's Time, while the other one carries the player along the line.
engine::routine PlayerScript::ZiplineAnimator() {
  Anim->rebind();
  Anim->object().set_active(false);
  ZiplineObj->set_active(true);
  co_await engine::wait_seconds{AllTracks->Time};
  ZiplineObj->set_active(false);
  Anim->object().set_active(true);
  SetBool(walk, true);
  AdvanceIfDue();
}

engine::routine PlayerScript::ZiplineFunction() {
  // The ride keeps its own handle to the point, because AllTracks changes as soon as the track
  // moves on.
  const engine::Ref<StopTrack> ride = AllTracks;
  // Ends with the ride, or once the pose routine has moved the runner on.
  while (AllTracks == ride && ride->ElapsedTime < ride->Time) {
    StopTrack& t = *ride;
    const engine::vec3 from = t.StartingPos->position();
    const engine::vec3 to = t.Endpos->position();
    // With a Time of 4, an ElapsedTime of 1 puts the player a quarter of the way from start to
    // end. The clamp keeps the position between the two ends.
    get_transform().set_position(from + (to - from) * engine::clamp01(t.ElapsedTime / t.Time));
    t.ElapsedTime += scene_ref().clock().frame_delta();
    co_await engine::next_frame{};
  }
}

engine::routine PlayerScript::WallRunFunction() {
  co_await engine::wait_seconds{1.4f};
  engine::transform& self = get_transform();
  engine::tween_engine& tweens = scene_ref().tweens();
  tweens.rotate_local_axis(self, 2, nearest_equivalent(self.local_euler_angles().z, 0), 0.5f);
  tweens.rotate(PlayerRot->object().get_transform(), engine::vec3{0, 0, 0}, 0.5f);
  // Gravity comes back in the same stretch as the advance, with no wait between them. While the
  // wall point is current, each ReachedStep calls StartWallrun, which would turn gravity off
  // again.
  StopWallRun();
  AdvanceIfDue();
}

void PlayerScript::AutoFireStep() {
  const double now = scene_ref().clock().time();
  if (!shootnow || IsReload || GameManager::ins->CurrentBullets == 0) return;
  if (!pass_fire_gate(Nexttimetofire, now, WeaponFireRate)) return;
  CastAimRay();
  Fire();
}

void PlayerScript::CastAimRay() {
  hit = sight_ray(scene_ref(), *FpsCamera, aim_range, LayerToAvoid);
}

// Sorts the shot by what the ray met. An enemy or an unblown wall goes to Shoot, which spends
// bullets; no hit, an object without a parent or any other surface goes to DryShot, which spends
// none.
void PlayerScript::Fire() {
  if (IsReload) return;
  if (!hit.has_collider()) {
    ColorCrossHair(white);
    DryShot();
    return;
  }
  const std::string& struck_name = hit.collider->object().name();
  engine::log::debug(struck_name);
  engine::transform& struck = *hit.transform;
  engine::game_object& root = struck.root().object();
  if (root.compare_tag("Enemy")) {
    // Damage lands only on a call after a presentation call, so once per shot interval.
    if (!CanShoot) {
      Shoot();
      return;
    }
    // An enemy root with no health to hurt still takes the shot through Shoot, but shows no blood
    // and no hit mark.
    if (enemy_health* enemy = shot_health(root)) {
      scene_ref().instantiate(*EnemyBloodEffect, hit.point, engine::look_rotation(hit.point));
      const bool head = is_head(*hit.collider);
      shoot_enemy(*enemy, head);
      HitMarker::Hit(root, head);
    }
    // Cleared before Shoot and not after it: Shoot may set CanShoot again in the same call when it
    // shows the flash, and clearing it afterwards would lose that.
    CanShoot = false;
    Shoot();
    return;
  }
  // DestroyWall is looked for on the parent of the struck piece, so a piece without a parent
  // cannot be part of a breakable wall.
  engine::transform* parent = struck.parent();
  if (!parent) {
    MuzzleFlash->set_active(false);
    ColorCrossHair(white);
    SetBool(ShootAnim, false);
    SetBool(idleAnim, true);
    DryShot();
    return;
  }
  const auto wall = parent->object().get_component<DestroyWall>();
  // A wall already blown counts as plain surface, so it is not blown a second time.
  if (!wall || wall->IsBoom) {
    DryShot();
    return;
  }
  if (!CanShoot) {
    Shoot();
    return;
  }
  engine::log::debug(struck_name);
  wall->Boom();
  HitMarker::Burst();
  CanShoot = false;
  Shoot();
}

// With its camera off (the gunner level seats the player at a mounted gun whose own camera
// draws) the player's pistol is out of sight and out of hearing: its shots show nothing.
bool PlayerScript::ShotsShow() const {
  const auto eye = FpsCamera->object().get_component<engine::camera>();
  return eye && eye->enabled();
}

// Shows a shot at a target that takes no damage. It has its own timer, so it is paced by the same
// limit as Shoot without disturbing Shoot's timer.
void PlayerScript::DryShot() {
  if (!ShotsShow()) return;
  dry_shot_timer_ += scene_ref().clock().delta();
  if (dry_shot_timer_ <= TimeToDeactiveMuzzleFlash) return;
  dry_shot_timer_ = 0;
  const engine::transform& muzzle = *ShootingPoint;
  scene_ref().instantiate(*BulletPrefab, muzzle.position(), muzzle.rotation());
  SoundManager::ins->FireSoundFunction();
  // Fire also comes here when the ray met nothing, so this call can pass a hit without a collider;
  // ShowLanding tests for that first.
  ShotImpacts::Struck(hit, struck_kind::surface);
}

void PlayerScript::ShowLanding() {
  if (!hit.has_collider() || !ShotsShow()) return;
  engine::transform& struck = *hit.transform;
  // The enemy tag on the root is tested before the parent's DestroyWall, so an object with both
  // leaves a character mark.
  struck_kind kind = struck_kind::surface;
  if (struck.root().object().compare_tag("Enemy"))
    kind = struck_kind::character;
  else if (const engine::transform* parent = struck.parent(); parent && parent->object().get_component<DestroyWall>())
    kind = struck_kind::breakable;
  ShotImpacts::Struck(hit, kind);
}

// Works in cycles over several calls. The first call of a cycle shows the flash and sets CanShoot;
// the call that takes the timer over the limit spends a bullet and clears OneTimeShot, so the next
// call flashes again. With a delta of 0.02 and a limit of 0.05, the third call reaches 0.06 and
// spends the bullet.
void PlayerScript::Shoot() {
  GameManager& gm = *GameManager::ins;
  ColorCrossHair(red);
  // Advances by one step's delta per call, not by the time between calls.
  TimerForMuzzleFlash += scene_ref().clock().delta();
  if (TimerForMuzzleFlash > TimeToDeactiveMuzzleFlash) {
    OneTimeShot = false;
    // With six bullets in a magazine of six the index is 6 - 6 = 0, and with one left it is 5, so
    // the images go out from first to last. The index has to be taken before the count drops.
    list_at(gm.Bullets, gm.MaxBullets - gm.CurrentBullets, "Bullets")->set_active(false);
    gm.CurrentBullets -= 1;
    const engine::transform& muzzle = *ShootingPoint;
    scene_ref().instantiate(*BulletPrefab, muzzle.position(), muzzle.rotation());
    ShowLanding();
    if (gm.CurrentBullets == 0) {
      MuzzleFlash->set_active(false);
      SoundManager::ins->FireSoundFunction();
      CanShoot = true;
      SetBool(ReloadAnim, false);
      SetBool(idleAnim, false);
      SetBool(ShootAnim, true);
      MuzzleFlash->set_active(true);
      // Left set so that the call that starts the reload skips the flash block at the end, whose
      // animation flags would clash with the reload pose.
      OneTimeShot = true;
      // A count of -1 means empty and waiting for a reload. AutoFireStep stops at 0 but lets -1
      // through, so a later call to Shoot can start ReloadNow.
      gm.CurrentBullets = -1;
    } else if (!IsReload) {
      SetBool(ReloadAnim, false);
      SetBool(idleAnim, false);
      SetBool(ShootAnim, true);
      MuzzleFlash->set_active(false);
    }
    TimerForMuzzleFlash = 0;
    return;
  }
  if (gm.CurrentBullets == -1 && !IsReload) {
    start_routine(ReloadNow());
    // Fire and AutoFireStep both stop while this is set; ReloadNow clears it after its wait.
    IsReload = true;
  }
  if (!OneTimeShot) {
    SoundManager::ins->FireSoundFunction();
    CanShoot = true;
    SetBool(ReloadAnim, false);
    SetBool(idleAnim, true);
    SetBool(ShootAnim, false);
    MuzzleFlash->set_active(true);
    OneTimeShot = true;
  }
}

engine::routine PlayerScript::ReloadNow() {
  start_routine(BulletImagePopUp());
  SetBool(idleAnim, false);
  SetBool(ShootAnim, false);
  SetBool(ReloadAnim, true);
  SoundManager::ins->ReloadSoundFunction();
  co_await engine::wait_seconds{ReloadTime};
  MuzzleFlash->set_active(false);
  GameManager& gm = *GameManager::ins;
  // The count and the maximum are set together, because Shoot takes the image index from their
  // difference.
  gm.CurrentBullets = magazine_size;
  gm.MaxBullets = magazine_size;
  SetBool(ReloadAnim, false);
  IsReload = false;
}

engine::routine PlayerScript::BulletImagePopUp() {
  // Image k shows 0.1 * (k + 1) seconds after the reload starts.
  co_await engine::wait_seconds{0.1f};
  // The last image is back after 0.6 seconds. This runs on its own timing, apart from ReloadTime,
  // which decides when firing can resume.
  for (int k = 0; k < magazine_size; ++k) {
    list_at(GameManager::ins->Bullets, k, "Bullets")->set_active(true);
    if (k + 1 < magazine_size) co_await engine::wait_seconds{0.1f};
  }
}

void PlayerScript::FinishGame() {
  // This is the player's own count from the first frame, separate from the GameManager's
  // AllEnemies that HaltedStep tests.
  EnemiesCount -= 1;
  take_out(*FinalMan);
}

void PlayerScript::Shot() { ShootingActive = true; }

// Eases the health fill toward Value instead of setting it. With a step of 0.02 seconds, a fill of
// 0.5 and a Value of 1 give 0.5 + 0.06 * 0.5 = 0.53, so a lasting change takes repeated calls.
void PlayerScript::PlayerHealth(float Value) {
  GameManager& gm = *GameManager::ins;
  engine::image& fill = *gm.FillImage;
  fill.set_fill_amount(engine::lerp(fill.fill_amount(), Value, 3 * scene_ref().clock().delta()));
  // Easing toward 0 closes only part of the gap on each call, so a Value below 0 brings the fill
  // to this limit far sooner.
  if (fill.fill_amount() <= 0) gm.LevelFailedFunction();
}

// Ends the run: it starts the death sequence and fails the level, and does not touch the bar
// itself. IsDie is tested first and then set, so later calls do nothing and on_physics_step stops
// walking, aiming and firing. Health::instance must exist by then.
void PlayerScript::UpdateHealthBar() {
  if (IsDie) return;
  if (SoundManager::ins) SoundManager::ins->HitSoundFunction();
  WalkingSpeed = 0;
  start_routine(Health::instance->DieAnims());
  IsDie = true;
  GameManager::ins->LevelFailedFunction();
}

}  // namespace trackshot
