#pragma once
// An armed guard that surrenders when it spots the player, then tries to trick the player.
// Once its eye sees the player it raises its hands; two seconds later, whenever the player's aim
// is off it, it lowers them and reaches for its pistol, and after enough seconds of that it draws
// and fires every few seconds (one hit kills). When the player's shooting flag is up it flees
// along its escape route in slow motion with a countdown instead, and the level fails when it
// gets away. It dies when a shot marks it dead; its body goes after a delay.

#include <string>
#include <string_view>
#include <vector>

#include "core/rules/aim_hold.hpp"
#include "core/rules/enemy_health.hpp"
#include "platform/math/math.hpp"
#include "platform/physics/stored_hit.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class animator;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class ShootingScript;

class BodyGuard : public engine::behaviour<BodyGuard>, public enemy_health, public aim_hold {
 public:
  static constexpr std::string_view component_name = "BodyGuard";
  // How far the eye sees.
  static constexpr float sight_range = 100;
  // The time scale of the escape.
  static constexpr float escape_time_scale = 0.4f;

  engine::Ref<engine::animator> Anim;
  // Animator parameter names: the hands-up bool, the aiming bool, the hands' speed float.
  std::string HandsUpPara;
  std::string AimPara;
  std::string ShootPara;
  std::string SpeedParaName;
  // The hands' speed while cheating (1 with the hands up).
  float GrabSpeed = 0;
  // Seconds of uninterrupted cheating before the guard draws.
  float TimeToGetIntoAimState = 5;
  // Drawn and shooting; the player's aim no longer holds it.
  bool InCombat = false;
  // The eye the sight ray starts from.
  engine::Ref<engine::game_object> Raycaster;
  // The last sight ray's result (run-time state).
  engine::stored_hit Hit;
  // It has seen the player.
  bool StartFunctions = false;
  engine::Ref<engine::transform> Player;
  // The sight test is over; preset in the scene, the guard never notices the player.
  bool StopRaycaster = false;
  // It may cheat: set two seconds after first sight, cleared while the player's aim rests on it.
  bool Signal = false;
  bool IsHandsUp = false;
  // Seconds of cheating since the hands were last raised.
  float Timer = 0;
  engine::Ref<engine::game_object> Pistol;
  // Seconds before each shot while drawn.
  float TimeToShoot = 0;
  // Turning rate while drawn: spherical interpolation fraction per second.
  float damping = 3;
  // A shot cycle is under way.
  bool IsShotmade = false;
  engine::Ref<engine::game_object> MuzzleFlash;
  engine::Ref<ShootingScript> ShootingScriptObj;
  // Added to the facing direction while drawn.
  engine::vec3 offset{0, 0, 0};
  bool IsDied = false;
  // Escape speed, units per second.
  float RunSpeed = 10;
  std::string RunAnimName = "Run";
  // The escape has begun.
  bool CanRun = false;
  engine::vec3 OffsetWithEscapePoint{0, 0, 0};
  // The escape route, in order.
  std::vector<engine::Ref<engine::transform>> WayTracks;
  // Index of the escape point now run to.
  int CurrenTrack = 0;
  // The route's end has been reached.
  bool StopMoveToWaypoint = false;
  bool IsDestroyed = false;
  // Seconds from death to the body's removal.
  float TimeToDestroy = 3;
  // What the player's pistol must take to kill it: ten a body hit, the whole of it a head shot.
  float MyHealth = 30;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<BodyGuard>& ops);
  void on_first_frame() override;
  void on_frame() override;

  // Raises the hands, unless drawn or not yet aware of the player.
  void HandsUp();
  // One frame of cheating; draws once the cheating has lasted long enough.
  void HandsCheat();
  void Aiming();

  // A pistol hit: the guard dies when its health is gone.
  void lose_health(float amount) override;
  void on_head_shot() override {}

  // The player's aim holds the hands up until the guard has drawn.
  [[nodiscard]] bool answers_aim() const override { return !InCombat; }
  void held_by_aim() override;
  void released_by_aim() override { Signal = true; }

 private:
  void SightStep();
  // False when the frame's logic ends at the escape step.
  bool EscapeStep(float dt);
  void CombatStep(float dt);
  void SetBool(const std::string& name, bool value);

  engine::routine WaitTime();
  engine::routine ShootTimer();
  engine::routine SlowMo();
  engine::routine DestroyBot();
};

}  // namespace trackshot
