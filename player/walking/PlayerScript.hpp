#pragma once
// The player of the walking levels. It never steers: once play has started it walks the level's
// waypoint track by itself, halts at stop points until their enemies are down, jumps, climbs,
// rides ziplines and runs along walls on the points that ask for it, and stops for good at the
// last waypoint. Every physics step it casts the aim ray from the first-person camera; while the
// fire control is held it shoots what that ray hits, six shots to a magazine. It also eases the
// health fill and starts the death sequence.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"
#include "platform/physics/stored_hit.hpp"
#include "player/walking/Stat.hpp"

namespace engine {
class animator;
class rigid_body;
class slider;
class joystick;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class StopTrack;
class WallDirection;

class PlayerScript : public engine::behaviour<PlayerScript> {
 public:
  static constexpr std::string_view component_name = "PlayerScript";
  // The last one created wins.
  static inline engine::Ref<PlayerScript> instance;

  // The arms' animator; its object is hidden during the ladder and zipline poses.
  engine::Ref<engine::animator> Anim;
  float ReloadTime = 0;
  // Names of animator bools (and idleAnim also of the idle state).
  std::string ReloadAnim;
  std::string ShootAnim;
  std::string FallAnim;
  std::string idleAnim;
  std::string LandAnim;
  std::string walk;
  // The body that turns toward the next waypoint.
  engine::Ref<engine::transform> PlayerRot;
  // A visual bullet spawned at ShootingPoint per shot.
  engine::Ref<engine::game_object> BulletPrefab;
  engine::Ref<engine::transform> ShootingPoint;
  engine::Ref<engine::game_object> LadderObj;
  engine::Ref<engine::game_object> ZiplineObj;
  engine::Ref<engine::game_object> MuzzleFlash;
  // The shot interval of one trigger hold.
  float TimeToDeactiveMuzzleFlash = 0;
  // Origin and direction of the aim ray.
  engine::Ref<engine::transform> FpsCamera;
  // The latest aim ray's result.
  engine::stored_hit hit;
  // Shots per second while the fire control is held.
  float WeaponFireRate = 15;
  float Nexttimetofire = 0;
  // The fire control is held (the look pad sets it).
  bool shootnow = false;
  engine::Ref<engine::joystick> joystick;
  float RotationSpeed = 0.2f;
  engine::Ref<engine::rigid_body> rb;
  engine::quat RotationVect{1, 0, 0, 0};
  float YRot = 0;
  bool DoOnce = false;
  engine::quat targetRotation{1, 0, 0, 0};
  // The objects tagged "Enemy" on the first frame.
  std::vector<engine::Ref<engine::game_object>> AllEnemies;
  int EnemiesCount = 0;
  // Arrest mode: stop points release at once.
  bool CanArrest = false;
  engine::Ref<engine::transform> Point;
  // The bodyguard last made to raise its hands by the aim ray.
  engine::Ref<engine::component> TempBodyGuardScript;
  bool Donow = false;
  Stat HealthBar;
  // The walking presentation is on.
  bool IsWalking = false;
  bool idlestate = false;
  // Latch: the runner has just advanced; stops a routine and the step both advancing.
  bool WalkToWayPoint = false;
  float WalkingSpeed = 0;
  // Index in the track of the current waypoint.
  int Counts = 0;
  // The last waypoint.
  engine::Ref<StopTrack> st;
  // The current waypoint.
  engine::Ref<StopTrack> AllTracks;
  bool IsDie = false;
  bool ShootingActive = false;
  bool IsShootingMade = false;
  // The scene's walking speed, restored at every walking step.
  float StoreWalkingSpeed = 0;
  bool IsPraising = false;
  std::vector<std::string> Praises;
  bool IsReload = false;
  // The layers the aim ray may hit.
  engine::layer_mask LayerToAvoid{0};
  // The enemy that the arrest removes.
  engine::Ref<engine::game_object> FinalMan;
  // Latch: the idle pose at the last waypoint has been set.
  bool ForceIdle = false;
  bool ShootForJustAim = false;
  bool RepeatShoot = false;
  // Eases toward the remaining distance to the last waypoint.
  engine::Ref<engine::slider> ProgressionBar;
  bool CheckJump = false;
  engine::layer_mask whatIsWall{0};
  float wallrunForce = 0;
  float maxWallrunTime = 0;
  float maxWallSpeed = 0;
  bool isWallRight = false;
  bool isWallLeft = false;
  bool isWallRunning = false;
  float maxWallRunCameraTilt = 0;
  float wallRunCameraTilt = 0;
  // Gives the forward and right directions of the wall-run push.
  engine::Ref<engine::transform> orientation;
  engine::Ref<WallDirection> TemporaryWallDir;
  bool AutoShoot = false;
  float TimerForMuzzleFlash = 3;
  bool CanShoot = false;
  bool OneTimeShot = false;
  // A point near the player that charging enemies move to.
  engine::Ref<engine::transform> EnemyMovePoint;
  engine::Ref<engine::game_object> EnemyBloodEffect;

  void fields(engine::field_visitor& v) override;
  // "hit": the latest aim ray's result, for the automation script.
  void live_fields(engine::field_visitor& v) override;
  static void describe(engine::operations<PlayerScript>& ops);
  void on_created() override;
  void on_first_frame() override;
  void on_physics_step() override;

  // The current waypoint's StopTrack, from Counts.
  void GetWayPoint();
  void StartWallrun();
  void StopWallRun();

  // Resolves the current aim-ray hit: damage, a blown wall, or only the aim presentation.
  void Fire();
  // Spends a shot and runs the firing presentation; the reload starts after the last shot.
  void Shoot();
  // The arrest: takes FinalMan out of the live-enemy count.
  void FinishGame();
  void Shot();

  // Eases the health fill toward Value; the level fails once the fill is 0.
  void PlayerHealth(float Value);
  // The instant death: starts the death sequence once and fails the level.
  void UpdateHealthBar();

 private:
  void Advance();
  void AdvanceIfDue();
  void SetIdlePose();
  void SetBool(const std::string& name, bool value);
  void ColorCrossHair(engine::color c);
  void CastAimRay();
  void HoldAimedEnemy();
  void UpdateProgressBar(float dt);
  void TrackStep(float dt);
  void ReachedStep(StopTrack& t, float dt);
  void HaltedStep(StopTrack& t);
  void WalkingStep(StopTrack& t, float dt);
  void ReleaseStopPoint(StopTrack& t);
  void AutoFireStep();
  // The look and sound of where the spent shot landed.
  void ShowLanding();
  // A held trigger on what a shot does nothing to still looks and sounds like shooting, at the
  // pace of real shots, without spending one.
  void DryShot();
  [[nodiscard]] bool ShotsShow() const;
  // Tweens the camera's pitch (negative looks up) to `pitch` degrees.
  void TiltView(float pitch, float seconds);

  engine::routine JumpAnimator(float seconds);
  engine::routine LadderAnimator();
  engine::routine LadderLook();
  engine::routine ZiplineAnimator();
  engine::routine ZiplineFunction();
  engine::routine WallRunFunction();
  engine::routine ReloadNow();
  engine::routine BulletImagePopUp();

  float dry_shot_timer_ = 3;
};

}  // namespace trackshot
