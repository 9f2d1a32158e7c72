#pragma once
// The armed enemy of the walking levels. It waits until the player comes within sight
// distance, sprints to its post, then either fights from cover (hidden, then out shooting, in
// turns) or, in the open or once its cover wall is blown, stands and shoots with a sidestep to
// a random strafe point every few seconds. Its shots are timed muzzle-flash bursts; every so
// many bursts the player's health bar eases down by a tenth. A BulletPrefab, when set, is seen
// to fly from the muzzle past the player at every burst. It dies once its health is spent:
// the game manager counts the death once and the body goes four seconds later.

#include <string>
#include <string_view>

#include "core/rules/enemy_health.hpp"
#include "core/rules/turn_toward.hpp"
#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class animator;
class rigid_body;
class text_label;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class DestroyWall;

class ShootingAI : public engine::behaviour<ShootingAI>, public enemy_health {
 public:
  static constexpr std::string_view component_name = "ShootingAI";

  engine::Ref<engine::animator> AnimatorComponent;
  // The player is noticed within this straight-line distance.
  float DistanceToCheckWithPlayer = 0;
  // Turn toward the player first thing in every combat frame; forced on when strafing begins.
  bool ShouldRotateTowardsPlayer = true;
  // Names of animator bools.
  std::string SprintParametre;
  std::string ShootParametre;
  std::string StandShootParametre;
  std::string StandStrafeRightParametre;
  std::string StandStrafeLeftParametre;
  // The last distance measured while the player was not yet noticed.
  float DebugDistance = 0;
  // Where the enemy sprints to; with CopyMovePointRotation also its facing behind cover.
  engine::Ref<engine::transform> MoveToPoint;
  // Seconds of the approach, counted by time and not by arrival.
  float MovingDuration = 3;
  float TimeToShootAfterHide = 3;
  float TimeToHideAfterShoot = 3;
  // The approach tween has started; preset in a scene, the enemy keeps its place.
  bool MoveCheck = false;
  // Fraction per second by which the rotation closes on its goal.
  float RotationDamping = 3;
  float StrafeTime = 2;
  float StayTime = 2;
  float StrafeDur = 2;
  // Seconds in the current approach or hide/shoot phase.
  float Timer = 0;
  engine::Ref<engine::transform> MyPlayer;
  // Latched: the player has been noticed.
  bool CanSeePlayer = false;
  // The approach is over (or was skipped).
  bool StartCombat = false;
  // Out of cover and shooting.
  bool CanShoot = false;
  // The wall the enemy hides behind; needed unless ShouldOnlyStrafe.
  engine::Ref<DestroyWall> CoverScript;
  // A strafing cycle is under way.
  bool CanStrafe = false;
  // Its direct children are the strafe points, each with a StrafeChecks.
  engine::Ref<engine::transform> StrafePointRoot;
  int CurrentPoint = 0;
  int LastPoint = 99;
  // The switch from cover fighting to strafing has been made.
  bool DoOnce = false;
  float MyHealth = 30;
  engine::Ref<engine::game_object> MuzzleFlash;
  // Burst timing T: the flash shows while the burst clock lies strictly between T and 2T.
  float TimeToActivateMuzzleFlash = 0;
  // Target fill of the player's health bar for the current burst.
  float PlayerHealthToReduce = 0;
  // The burst clock.
  float MuzzleFlashTimer = 0;
  bool IsDie = false;
  // The current burst has been counted.
  bool CheckHealthOnce = false;
  // Bursts counted since the last damaging one.
  int DebugplayerHealthChecks = 0;
  // A burst at which the count has reached this number damages the player.
  int PlayerHealthReduceChecks = 15;
  // The head-shot label template: a UI text object.
  engine::Ref<engine::game_object> PrefabInfo;
  // The label of the latest head shot.
  engine::Ref<engine::text_label> TextToDisplay;
  // Behind cover, turn to MoveToPoint's rotation instead of toward the player.
  bool CopyMovePointRotation = false;
  // Skip the approach and fight in the open from the start.
  bool ShouldOnlyStrafe = false;
  // Units per second of the approach and sidestep tweens.
  float MovingSpeed = 2;
  float StrafingSpeed = 2;
  // A template carrying a Bullet, launched toward the player at every burst; none shows nothing.
  engine::Ref<engine::game_object> BulletPrefab;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<ShootingAI>& ops);
  void on_first_frame() override;
  void on_frame() override;

  // Shows the head-shot label; the shot that called it has already taken the health.
  void OnHeadShot();
  void lose_health(float amount) override;
  void on_head_shot() override;
  // The strafing step: starts a strafing cycle when none runs, and fires bursts.
  void OnlyStrafe();
  // One strafing cycle: stand and shoot, sidestep to a random strafe point, stand again.
  engine::routine StrafeNow();
  // Removes the body four seconds after death.
  engine::routine DestroyTimer();

 private:
  bool DeathStep();
  bool ApproachStep(float dt);
  void CombatStep(float dt);
  void HideShootCycle(float dt);
  void BurstStep(float dt);
  void ShowBurst(bool damaging);
  void TurnToward(engine::vec3 point, float dt);
  void SetBool(const std::string& name, bool value);
  int DrawStrafePoint();

  engine::routine_id strafe_routine_ = 0;
  // The enemy's own body, when it has one: turns are remembered only while it is kinematic.
  engine::Ref<engine::rigid_body> body_;
  turn_memory turn_;
};

}  // namespace trackshot
