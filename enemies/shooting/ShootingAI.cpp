/*
 * Runs an armed enemy through stages checked each frame: death first, then noticing the player,
 * then a timed approach, then combat. Combat takes one of two paths: a hide and shoot cycle behind
 * cover, or standing and sidestepping, where a routine does the moving. Both paths feed the same
 * burst clock, which flashes the muzzle, launches a visible bullet and, at some bursts, lowers the
 * player's health. The approach and the cover cycle share Timer, so each phase change sets it back
 * to zero.
 */
#include "enemies/shooting/ShootingAI.hpp"

#include "core/GameManager.hpp"
#include "core/rules/head_shot.hpp"
#include "core/rules/take_out.hpp"
#include "core/rules/turn_toward.hpp"
#include "enemies/shooting/Bullet.hpp"
#include "enemies/shooting/StrafeChecks.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/HitDirection.hpp"
#include "player/walking/PlayerScript.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot {

namespace {
constexpr float body_removal_delay = 4;
constexpr float damage_per_burst = 0.1f;
// Where a burst's bullet is seen to go: past the player's eyes, a little to the side, and on
// beyond them so it streaks through the view rather than into the lens.
constexpr float bullet_aim_height = 0.6f;
constexpr float bullet_miss_distance = 0.5f;
constexpr float bullet_overshoot = 4;
}  // namespace

void ShootingAI::fields(engine::field_visitor& v) {
  engine::field(v, "AnimatorComponent", AnimatorComponent);
  engine::field(v, "DistanceToCheckWithPlayer", DistanceToCheckWithPlayer);
  engine::field(v, "ShouldRotateTowardsPlayer", ShouldRotateTowardsPlayer);
  engine::field(v, "SprintParametre", SprintParametre);
  engine::field(v, "ShootParametre", ShootParametre);
  engine::field(v, "StandShootParametre", StandShootParametre);
  engine::field(v, "StandStrafeRightParametre", StandStrafeRightParametre);
  engine::field(v, "StandStrafeLeftParametre", StandStrafeLeftParametre);
  engine::field(v, "DebugDistance", DebugDistance);
  engine::field(v, "MoveToPoint", MoveToPoint);
  engine::field(v, "MovingDuration", MovingDuration);
  engine::field(v, "TimeToShootAfterHide", TimeToShootAfterHide);
  engine::field(v, "TimeToHideAfterShoot", TimeToHideAfterShoot);
  engine::field(v, "MoveCheck", MoveCheck);
  engine::field(v, "RotationDamping", RotationDamping);
  engine::field(v, "StrafeTime", StrafeTime);
  engine::field(v, "StayTime", StayTime);
  engine::field(v, "StrafeDur", StrafeDur);
  engine::field(v, "Timer", Timer);
  engine::field(v, "MyPlayer", MyPlayer);
  engine::field(v, "CanSeePlayer", CanSeePlayer);
  engine::field(v, "StartCombat", StartCombat);
  engine::field(v, "CanShoot", CanShoot);
  engine::field(v, "CoverScript", CoverScript);
  engine::field(v, "CanStrafe", CanStrafe);
  engine::field(v, "StrafePointRoot", StrafePointRoot);
  engine::field(v, "CurrentPoint", CurrentPoint);
  engine::field(v, "LastPoint", LastPoint);
  engine::field(v, "DoOnce", DoOnce);
  engine::field(v, "MyHealth", MyHealth);
  engine::field(v, "MuzzleFlash", MuzzleFlash);
  engine::field(v, "TimeToActivateMuzzleFlash", TimeToActivateMuzzleFlash);
  engine::field(v, "PlayerHealthToReduce", PlayerHealthToReduce);
  engine::field(v, "MuzzleFlashTimer", MuzzleFlashTimer);
  engine::field(v, "IsDie", IsDie);
  engine::field(v, "CheckHealthOnce", CheckHealthOnce);
  engine::field(v, "DebugplayerHealthChecks", DebugplayerHealthChecks);
  engine::field(v, "PlayerHealthReduceChecks", PlayerHealthReduceChecks);
  engine::field(v, "PrefabInfo", PrefabInfo);
  engine::field(v, "TextToDisplay", TextToDisplay);
  engine::field(v, "CopyMovePointRotation", CopyMovePointRotation);
  engine::field(v, "ShouldOnlyStrafe", ShouldOnlyStrafe);
  engine::field(v, "MovingSpeed", MovingSpeed);
  engine::field(v, "StrafingSpeed", StrafingSpeed);
  engine::field(v, "BulletPrefab", BulletPrefab);
}

void ShootingAI::describe(engine::operations<ShootingAI>& ops) {
  ops.add("OnHeadShot", &ShootingAI::OnHeadShot);
}

void ShootingAI::on_first_frame() {
  // Both objects leave their parents, so a move point placed under the enemy no longer travels
  // with it; later frames still read its position and rotation.
  get_transform().detach();
  MoveToPoint->detach();
  MyPlayer = GameManager::ins->Player;
  // This skips the approach only: on_frame still waits until the player has come near enough.
  if (ShouldOnlyStrafe) StartCombat = true;
}

void ShootingAI::on_frame() {
  const float dt = scene_ref().clock().delta();
  if (DeathStep()) return;
  if (!CanSeePlayer) {
    DebugDistance = engine::distance(get_transform().position(), MyPlayer->position());
    // A distance equal to the limit already counts as noticed. The latch then keeps the enemy
    // engaged however far the player goes.
    if (DebugDistance > DistanceToCheckWithPlayer) return;
    CanSeePlayer = true;
  }
  if (!StartCombat && !ApproachStep(dt)) return;
  CombatStep(dt);
}

// True when the enemy is dead (this frame or before): nothing else runs then.
bool ShootingAI::DeathStep() {
  if (MyHealth > 0) return false;
  if (IsDie) return true;
  // Untagged before the recount, so the dead enemy is no longer counted.
  take_out(object());
  // The routine stops before the tweens are killed, so it cannot go on to start a new sidestep or
  // set animator bools on the body.
  stop_routine(strafe_routine_);
  scene_ref().tweens().kill_all(object());
  MuzzleFlash->set_active(false);
  AnimatorComponent->set_enabled(false);
  IsDie = true;
  start_routine(DestroyTimer());
  return true;
}

// The sprint to the move point, timed and not ended by arrival. True once combat begins.
bool ShootingAI::ApproachStep(float dt) {
  Timer += dt;
  if (Timer > MovingDuration) {
    SetBool(SprintParametre, false);
    StartCombat = true;
    Timer = 0;
    TurnToward(MyPlayer->position(), dt);
  } else {
    SetBool(SprintParametre, true);
    TurnToward(MoveToPoint->position(), dt);
  }
  if (!MoveCheck) {
    // Speed-based, so the trip takes distance over speed: 6 units at the default 2 take 3 seconds,
    // just the default MovingDuration. A longer trip is still under way when the sprint animation
    // ends.
    scene_ref().tweens().move(get_transform(), MoveToPoint->position(), MovingSpeed).speed_based();
    MoveCheck = true;
  }
  return StartCombat;
}

void ShootingAI::CombatStep(float dt) {
  if (ShouldRotateTowardsPlayer) TurnToward(MyPlayer->position(), dt);
  // ShouldOnlyStrafe is tested first, so CoverScript may stay unset for such an enemy; the others
  // read it every combat frame.
  if (ShouldOnlyStrafe || CoverScript->IsBoom) {
    OnlyStrafe();
    return;
  }
  if (CopyMovePointRotation) {
    // The clamp keeps a slow frame from turning past the goal: 3 times 0.02 gives 0.06, while 3
    // times 0.5 gives 1.5 and is cut to 1.
    const float t = engine::clamp01(RotationDamping * dt);
    get_transform().set_rotation(engine::lerp(get_transform().rotation(), MoveToPoint->rotation(), t));
  } else {
    TurnToward(MyPlayer->position(), dt);
  }
  HideShootCycle(dt);
}

void ShootingAI::HideShootCycle(float dt) {
  Timer += dt;
  if (CanShoot) {
    if (Timer > TimeToHideAfterShoot) {
      // The burst clock and counters keep their values: a burst cut short resumes later.
      MuzzleFlash->set_active(false);
      SetBool(ShootParametre, false);
      CanShoot = false;
      Timer = 0;
    } else {
      BurstStep(dt);
    }
  } else if (Timer > TimeToShootAfterHide) {
    MuzzleFlash->set_active(true);
    SetBool(ShootParametre, true);
    CanShoot = true;
    Timer = 0;
  }
}

void ShootingAI::BurstStep(float dt) {
  MuzzleFlashTimer += dt;
  // With T at 0.5 the flash runs while the clock is between 0.5 and 1, and the first frame beyond
  // 1 starts over from zero. At the default T of 0 the window is empty, so no burst is ever
  // counted.
  const float t = TimeToActivateMuzzleFlash;
  if (t < MuzzleFlashTimer && MuzzleFlashTimer < 2 * t) {
    MuzzleFlash->set_active(true);
    if (!CheckHealthOnce) {
      CheckHealthOnce = true;
      ++DebugplayerHealthChecks;
      // Taken once per burst, since reading the falling bar again each frame would move the target
      // down with it: a fill of 0.8 gives 0.7 for the whole window.
      PlayerHealthToReduce = GameManager::ins->FillImage->fill_amount() - damage_per_burst;
      ShowBurst(DebugplayerHealthChecks >= PlayerHealthReduceChecks);
    }
    // Every frame of a damaging burst's window eases toward the target taken at its start.
    if (DebugplayerHealthChecks >= PlayerHealthReduceChecks)
      PlayerScript::instance->PlayerHealth(PlayerHealthToReduce);
  } else if (MuzzleFlashTimer > 2 * t) {
    MuzzleFlash->set_active(false);
    MuzzleFlashTimer = 0;
    CheckHealthOnce = false;
    // Cleared only as the window closes, because each frame of it tests the count again. With 15
    // as the limit, bursts 1 to 14 do no harm and the 15th does.
    if (DebugplayerHealthChecks >= PlayerHealthReduceChecks) DebugplayerHealthChecks = 0;
  }
}

// Only the look and sound of a burst: the bullet flies past the player's head, to one side or
// the other in turn, and a burst that hurts tells the hit indicator where it came from.
void ShootingAI::ShowBurst(bool damaging) {
  if (damaging) HitDirection::NoteShooter(get_transform().position());
  if (!BulletPrefab) return;
  const engine::vec3 from = MuzzleFlash->get_transform().position();
  const engine::vec3 head = MyPlayer->position() + engine::vec3{0, bullet_aim_height, 0};
  const engine::vec3 along = engine::normalized(head - from);
  // The horizontal direction at a right angle to the shot: along (0, 0, 1) gives side (1, 0, 0).
  // At count 2 the bullet's point is then head plus (0.5, 0, 4).
  const engine::vec3 side = engine::normalized(engine::vec3{along.z, 0, -along.x});
  const float sign = DebugplayerHealthChecks % 2 == 0 ? 1.0f : -1.0f;
  const engine::vec3 past = head + side * (sign * bullet_miss_distance) + along * bullet_overshoot;
  Bullet::LaunchPast(scene_ref(), *BulletPrefab, from, past, MyPlayer->root().object());
}

void ShootingAI::OnlyStrafe() {
  // CanStrafe stays set until StrafeNow clears it at its end, so one cycle runs at a time.
  if (!CanStrafe) {
    if (!DoOnce) {
      ShouldRotateTowardsPlayer = true;
      SetBool(ShootParametre, false);
      SetBool(StandStrafeRightParametre, false);
      SetBool(StandStrafeLeftParametre, false);
      SetBool(StandShootParametre, true);
      DoOnce = true;
    }
    strafe_routine_ = start_routine(StrafeNow());
    CanStrafe = true;
  }
  // Bursts go on during a sidestep too.
  BurstStep(scene_ref().clock().delta());
}

int ShootingAI::DrawStrafePoint() {
  return scene_ref().random().range(0, static_cast<int>(StrafePointRoot->child_count()));
}

engine::routine ShootingAI::StrafeNow() {
  co_await engine::wait_seconds(StayTime);
  SetBool(StandShootParametre, false);
  // CurrentPoint starts at 0 by default, so the first sidestep does not go to child 0.
  LastPoint = CurrentPoint;
  CurrentPoint = DrawStrafePoint();
  // Never the same point twice in a row; with fewer than two points this waits for ever.
  while (CurrentPoint == LastPoint) {
    CurrentPoint = DrawStrafePoint();
    co_await engine::next_frame();
  }
  engine::Ref<engine::transform> point = StrafePointRoot->child(static_cast<std::size_t>(CurrentPoint));
  if (!IsDie)
    scene_ref().tweens().move(get_transform(), point->position(), StrafingSpeed).speed_based();
  // The animation follows the point's own flag, not the direction of travel, so the flag must
  // match where the point lies.
  const bool right = point->object().get_component<StrafeChecks>()->IsRightStrafe;
  SetBool(ShootParametre, false);
  if (right) {
    SetBool(StandStrafeLeftParametre, false);
    SetBool(StandStrafeRightParametre, true);
  } else {
    SetBool(StandStrafeRightParametre, false);
    SetBool(StandStrafeLeftParametre, true);
  }
  co_await engine::wait_seconds(StrafeTime);
  // Ends the sidestep by time, whether or not the point was reached: at speed 2 for 2 seconds it
  // covers about 4 units, and a farther point is left short.
  scene_ref().tweens().kill_all(object());
  SetBool(ShootParametre, false);
  SetBool(StandStrafeRightParametre, false);
  SetBool(StandStrafeLeftParametre, false);
  SetBool(StandShootParametre, true);
  CanStrafe = false;
}

engine::routine ShootingAI::DestroyTimer() {
  co_await engine::wait_seconds(body_removal_delay);
  object().set_active(false);
}

void ShootingAI::OnHeadShot() { TextToDisplay = show_head_shot_label(scene_ref(), *PrefabInfo); }

// Only subtracts; the next on_frame finds the death, so several hits before it still lead to one
// death.
void ShootingAI::lose_health(float amount) { MyHealth -= amount; }

void ShootingAI::on_head_shot() { OnHeadShot(); }

void ShootingAI::TurnToward(engine::vec3 point, float dt) {
  turn_toward(get_transform(), point, RotationDamping, dt);
}

void ShootingAI::SetBool(const std::string& name, bool value) { AnimatorComponent->set_bool(name, value); }

}  // namespace trackshot
