#pragma once
// The helicopter of the gunner level: it flies its waypoint track with its guns flashing, its
// health bar following its health; fires break out on it as the health falls past 60, 40 and
// 20 and stay; at 0 it stops flying and leaves the rest to its crash, and when the crash asks
// for it the helicopter gives way to its explosion. Reaching the end of the track loses the
// level: the helicopter got away and holds where it is.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class slider;
}

namespace trackshot {

class Move;
class RotaryWingCrashBehaviour;

class HelicopterController : public engine::behaviour<HelicopterController> {
 public:
  static constexpr std::string_view component_name = "HelicopterController";
  // Health below which each fire shows.
  static constexpr float left_fire_below = 60;
  static constexpr float right_fire_below = 40;
  static constexpr float centre_fire_below = 20;
  // Nearer than this to a waypoint the helicopter heads for the next one.
  static constexpr float waypoint_reach = 1;
  // Fraction per second of the turn toward the waypoint.
  static constexpr float turn_rate = 15;
  static constexpr float flash_time = 0.05f;

  // The flight track, in order.
  std::vector<engine::Ref<engine::transform>> WayTracks;
  engine::Ref<RotaryWingCrashBehaviour> crashBehaviour;
  // Units per second.
  float MoveSpeed = 10;
  // Switched on and off together; they do no damage.
  std::vector<engine::Ref<engine::game_object>> MuzzleFlashes;
  // Gun flashes per second.
  float WeaponFireRate = 15;
  engine::Ref<engine::slider> HeliSlider;
  float Health = 0;
  // Rate at which the bar follows the health.
  float LerpSpeed = 0;
  engine::Ref<engine::game_object> LeftFire;
  engine::Ref<engine::game_object> RightFire;
  engine::Ref<engine::game_object> CentreFire;
  engine::Ref<engine::game_object> Boom;
  engine::Ref<Move> movescript;

  void fields(engine::field_visitor& v) override;
  void live_fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  [[nodiscard]] int current_track() const { return CurrenTrack; }
  [[nodiscard]] bool escaped() const { return StopMoveToWaypoint; }

 private:
  void ShowFires();
  void Explode();
  void Fly(float dt);
  void FlashGuns(float dt);
  void SetFlashes(bool on);

  int CurrenTrack = 0;
  bool StopMoveToWaypoint = false;
  float Nexttimetofire = 0;
  float Timer = 0;
  bool ShotMade = false;
};

}  // namespace trackshot
