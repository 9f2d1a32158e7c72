#pragma once
// The mounted gun of the helicopter level. When its level comes up it takes over the view (the
// player's own camera goes dark and the touch look tilts the gun camera instead), shows the
// helicopter's health bar and the countdown strip, and starts the countdown: when the marker
// reaches the flag the level is won if the helicopter is down and lost otherwise. While the fire
// control is held the gun fires at its rate along the gun camera's centre line, each hit on the
// helicopter taking a fixed amount of its health. There is no ammunition limit.

#include <string_view>

#include "platform/physics/stored_hit.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class audio_listener;
class camera;
class slider;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class FirstPersonController;
class GenericRecoil;

class AkShooting : public engine::behaviour<AkShooting> {
 public:
  static constexpr std::string_view component_name = "AkShooting";
  // The last one created wins.
  static inline engine::Ref<AkShooting> instance;
  static constexpr float range = 1000;
  // Seconds the muzzle flash stays on after a shot.
  static constexpr float flash_time = 0.05f;

  // The player's own camera and its ears, switched off in this level.
  engine::Ref<engine::camera> OrigCam;
  engine::Ref<engine::audio_listener> CamAudioListener;
  // The gun camera: origin and direction of every shot.
  engine::Ref<engine::camera> FpsCamera;
  // The look whose camera becomes the gun camera.
  engine::Ref<FirstPersonController> fpsScript;
  engine::Ref<engine::transform> AkMainCam;
  // Shots per second while the fire control is held.
  float WeaponFireRate = 0;
  engine::Ref<GenericRecoil> recoil;
  engine::Ref<engine::game_object> MuzzleFlash;
  // The helicopter's health bar and the countdown strip, shown when the level comes up.
  engine::Ref<engine::slider> HeliHealth;
  engine::layer_mask layerMask{0};
  // Health a hit takes from the helicopter.
  float HeliHealthToReduce = 0;
  engine::Ref<engine::transform> ReachUIRoot;
  // The marker slides along the strip to the flag for the length of the countdown.
  engine::Ref<engine::transform> ReachUI;
  engine::Ref<engine::transform> FlagUI;
  // Seconds of the countdown.
  float MoveUIDur = 4;

  void fields(engine::field_visitor& v) override;
  void live_fields(engine::field_visitor& v) override;
  static void describe(engine::operations<AkShooting>& ops);
  void on_created() override;
  void on_enabled() override;
  void on_frame() override;

  // The fire control pressed and released.
  void StartShoot();
  void StopShoot();
  // One shot along the gun camera's centre line.
  void Shoot();
  // Casts the line of fire from `position` along `forward` against `mask` into `hit`.
  bool ShootFunctionality(engine::vec3 position, engine::vec3 forward, engine::layer_mask mask);

  [[nodiscard]] bool firing() const { return shootnow; }
  [[nodiscard]] const engine::stored_hit& last_hit() const { return hit; }

 private:
  engine::routine CheckLevelStat();

  bool shootnow = false;
  float Nexttimetofire = 0;
  engine::stored_hit hit;
  bool ShotMade = false;
  float Timer = 0;
};

}  // namespace trackshot
