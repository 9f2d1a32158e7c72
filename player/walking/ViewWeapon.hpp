#pragma once
// The pistol and arms in view. They kick back and up on every shot and settle again, sway with
// the steps while the player walks, and dip out of view and come back up over a reload, for
// the reload's own length. Only the look: the aim ray leaves from the camera, not from the gun,
// and nothing here feeds back into play. It writes its object's local pose from the rest pose
// it found there, and lets go of it once the player has died (the death pose takes over).

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class PlayerScript;

class ViewWeapon : public engine::behaviour<ViewWeapon> {
 public:
  static constexpr std::string_view component_name = "ViewWeapon";

  // The player whose shots, steps and reloads move the weapon.
  engine::Ref<PlayerScript> Runner;
  // A shot's push at its peak: back toward the eye and up, in metres, and the muzzle's climb in degrees.
  float KickBack = 0.06f;
  float KickUp = 0.015f;
  float KickPitch = 9;
  // Seconds for a kick to fall to about a third.
  float KickRecovery = 0.07f;
  // The walking sway: its reach sideways and up, in metres, and steps per second.
  float SwayWidth = 0.014f;
  float SwayHeight = 0.01f;
  float StepsPerSecond = 1.8f;
  // Seconds for the sway to come in when walking starts, and to die away when it stops.
  float SwayBlend = 0.25f;
  // How far the weapon drops and tips down at the middle of a reload.
  float ReloadDrop = 0.09f;
  float ReloadPitch = 28;

  void fields(engine::field_visitor& v) override;
  // "Kick", "Reload" and "Sway" as below, for the automation script.
  void live_fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // The offsets written this frame, for tests: the kick's strength (1 on a shot's frame), the
  // reload's progress (0 to 1, or -1 out of a reload) and the sway's weight.
  [[nodiscard]] float Kick() const { return kick_; }
  [[nodiscard]] float ReloadProgress() const { return reload_progress_; }
  [[nodiscard]] float Sway() const { return sway_; }

 private:
  void Settle(float dt);
  void Pose();

  engine::vec3 rest_position_{0, 0, 0};
  engine::quat rest_rotation_{1, 0, 0, 0};
  int last_bullets_ = 0;
  float kick_ = 0;
  float sway_ = 0;
  float walked_ = 0;
  double reload_started_ = -1;
  float reload_progress_ = -1;
  bool released_ = false;
};

}  // namespace trackshot
