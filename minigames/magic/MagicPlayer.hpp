#pragma once
// The player of the magic levels. It carries no gun: the on-screen joystick steers it, a tap on
// a pickup grabs its element, a tap on an enemy or an explosive throws the held element there,
// and the shield is up while its control is pressed. Once enough enemies are down it walks the
// level's waypoint track by itself, halting at stop points until their count is reached, and the
// level completes at the track's end. It also drives the progress bar, the level-number labels
// and the magic tutorials. An enemy that touches it fails the level.

#include <string>
#include <string_view>

#include "core/track/WaypointTracker.hpp"
#include "platform/physics/stored_hit.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class animator;
class joystick;
class slider;
class text_label;
class collider;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class MovingElement;

class MagicPlayer : public engine::behaviour<MagicPlayer>, public track_walker {
 public:
  static constexpr std::string_view component_name = "MagicPlayer";
  // The last one created wins.
  static inline engine::Ref<MagicPlayer> instance;

  engine::Ref<engine::animator> Anim;
  // Names of the animator bools.
  std::string Idle;
  std::string Walk;
  std::string Grab;
  std::string Throw;
  // An element is held and the next tap on a target throws it.
  bool canthrow = false;
  engine::Ref<MovingElement> Element;
  engine::stored_hit raycastHit;
  // Visible until the first grab.
  engine::Ref<engine::game_object> Tut1;
  // Shown after a grab until the first throw.
  engine::Ref<engine::game_object> Tut2;
  // The second level's hint, shown until the first grab.
  engine::Ref<engine::game_object> TutForLevel2;
  engine::Ref<engine::joystick> joystick;
  bool idlestate = false;
  bool IsWalking = false;
  // Joystick walking speed, units per second.
  float Speed = 4;
  engine::Ref<engine::transform> HoldingFirePosition;
  engine::Ref<engine::transform> HoldingElectricPosition;
  engine::Ref<engine::transform> HoldingBubblePosition;
  // Latched once the automatic waypoint walk has begun.
  bool StartMoveToWaypoints = false;
  // Index of the waypoint now walked to; the waypoints' triggers advance it too.
  int Counts = 0;
  engine::Ref<engine::transform> EndPoint;
  engine::Ref<engine::slider> ProgressionBar;
  // Turned to face the next waypoint during the walk; this object itself never turns.
  engine::Ref<engine::transform> PlayerRot;
  float WalkingSpeed = 0;
  float DefaultWalkingSpeed = 0;
  // One-shot latch: the current stop point has released the walk.
  bool ShouldMove = false;
  float TimeToIdle = 0.4f;
  // The layers the tap ray may hit (included, whatever the name says).
  engine::layer_mask RaycastLayerToAvoid{0};
  engine::Ref<engine::text_label> CurrentLevel;
  engine::Ref<engine::text_label> NextLevel;
  engine::Ref<engine::game_object> ShieldEffectToActivate;
  bool IsShieldActivated = false;
  // Shown by the boss's first throw, hidden by the next shield press.
  engine::Ref<engine::game_object> UseShieldTut;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<MagicPlayer>& ops);
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;
  void on_collision_enter(const engine::collision& c) override;
  // An ordinary waypoint's trigger moves the walk on to the next one.
  void reached_waypoint() override { ++Counts; }

  // The shield control's press and release.
  void PointerDown();
  void PointerUp();

 private:
  void ProgressStep(float dt);
  void WalkStep(float dt);
  void FollowTrack(float dt);
  void StopPointStep(const WaypointTracker& stop);
  void SteerStep(float dt);
  void TapStep();
  void GrabFrom(engine::collider& pickup);
  void ThrowAt(engine::transform& target);
  void ThrowAnimation();
  void SetBools(bool idle, bool grab, bool thrown);
  engine::routine Coro();
};

}  // namespace trackshot
