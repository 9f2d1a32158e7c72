#pragma once
// A scene actor that keeps turning toward its target and fires in long bursts with a reload
// pause between them. The shots are only shown (an animator bool and a flickering muzzle flash);
// it deals no damage and has no health. A soldier also carries a floating screen label that
// follows it on screen, kept under the in-play interface so that it shows and hides with it.

#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class animator;
class text_label;
}  // namespace engine

namespace trackshot {

class CoverAndShoot : public engine::behaviour<CoverAndShoot> {
 public:
  static constexpr std::string_view component_name = "CoverAndShoot";

  // The actor gets a floating screen label.
  bool IsSoldier = false;
  // Template of the label: a UI text object.
  engine::Ref<engine::game_object> PrefabInfo;
  // The actor's label, made when the actor is created.
  engine::Ref<engine::text_label> TextToDisplay;
  std::string TextToShow;
  // World offset from the actor's position to the label's anchor point.
  engine::vec3 Offset{0, 0, 0};
  engine::color ChangeColor{0, 0, 0, 0};
  // Its bool "Shoot" is driven.
  engine::Ref<engine::animator> Anim;
  engine::Ref<engine::transform> Target;
  // Turning rate: spherical interpolation fraction per second.
  float RotationSpeed = 7;
  // A burst-and-reload cycle is under way.
  bool IsShooting = false;
  // Shortest and longest burst, seconds.
  float MinTimeToReload = 4;
  float MaxTimeToReload = 6;
  // Game time at which the next flash may fire.
  float Nexttimetofire = 0;
  // Flashes per second during a burst.
  float WeaponFireRate = 15;
  engine::Ref<engine::game_object> MuzzleFlash;
  // Seconds the current flash has been shown.
  float Timer = 0;
  // A flash is showing.
  bool ShotMade = false;
  // Firing is allowed (false while reloading).
  bool Shootnow = true;
  // Reload pause between bursts, seconds.
  float ReloadTimer = 2;
  // Added to the facing direction before the facing rotation is built.
  engine::vec3 RotOffset{0, 0, 0};

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_frame() override;

  // One burst and its reload pause.
  engine::routine Reload();

 private:
  void PlaceLabel();
  void Turn(float dt);
  void FlashStep(float dt);
};

}  // namespace trackshot
