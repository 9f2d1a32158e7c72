/*
 * Moves the weapon in two stages each frame: Settle turns the bullet count and the runner's
 * walking and reload flags into a kick strength, a sway weight and a reload progress, and Pose
 * adds these up as one offset from the rest pose. Building from the rest pose rather than the
 * current one keeps offsets from piling up.
 */
#include "player/walking/ViewWeapon.hpp"

#include <algorithm>
#include <cmath>

#include "core/GameManager.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void ViewWeapon::fields(engine::field_visitor& v) {
  engine::field(v, "Runner", Runner);
  engine::field(v, "KickBack", KickBack);
  engine::field(v, "KickUp", KickUp);
  engine::field(v, "KickPitch", KickPitch);
  engine::field(v, "KickRecovery", KickRecovery);
  engine::field(v, "SwayWidth", SwayWidth);
  engine::field(v, "SwayHeight", SwayHeight);
  engine::field(v, "StepsPerSecond", StepsPerSecond);
  engine::field(v, "SwayBlend", SwayBlend);
  engine::field(v, "ReloadDrop", ReloadDrop);
  engine::field(v, "ReloadPitch", ReloadPitch);
}

void ViewWeapon::live_fields(engine::field_visitor& v) {
  engine::field(v, "Kick", kick_);
  engine::field(v, "Reload", reload_progress_);
  engine::field(v, "Sway", sway_);
}

void ViewWeapon::on_first_frame() {
  const engine::transform& t = get_transform();
  rest_position_ = t.local_position();
  rest_rotation_ = t.local_rotation();
  if (GameManager::ins) last_bullets_ = GameManager::ins->CurrentBullets;
}

void ViewWeapon::on_frame() {
  if (released_) return;
  if (!Runner) return;
  // Latched: this class does not write the pose again even if IsDie is later cleared.
  if (Runner->IsDie) {
    released_ = true;
    return;
  }
  Settle(scene_ref().clock().delta());
  Pose();
}

// Reads what the player did since the last frame and eases each offset toward it.
void ViewWeapon::Settle(float dt) {
  const PlayerScript& p = *Runner;
  // Every shot spends a round; a reload fills the magazine again, which is no shot.
  if (GameManager::ins) {
    const int bullets = GameManager::ins->CurrentBullets;
    // Exponential decay makes the fall independent of the frame rate: with a KickRecovery of 0.07,
    // 0.07 s leaves 0.37 of the kick whether it passes in one frame or several.
    if (bullets < last_bullets_) kick_ = 1;
    else kick_ *= KickRecovery > 0 ? std::exp(-dt / KickRecovery) : 0;
    last_bullets_ = bullets;
  }
  const float toward = p.IsWalking ? 1.0f : 0.0f;
  const float blend_step = SwayBlend > 0 ? dt / SwayBlend : 1;
  sway_ = sway_ < toward ? std::min(toward, sway_ + blend_step) : std::max(toward, sway_ - blend_step);
  // Wraps at 2 steps, one full sway cycle, so the phase stays small without a visible jump; it
  // holds still once the sway has died away.
  if (sway_ > 0) walked_ = std::fmod(walked_ + dt * StepsPerSecond, 2.0f);
  const double now = scene_ref().clock().time();
  if (p.IsReload) {
    // -1 means no start time is recorded, so only a reload's first frame sets it. Half a second
    // into a ReloadTime of 2 the progress is 0.25.
    if (reload_started_ < 0) reload_started_ = now;
    reload_progress_ = p.ReloadTime > 0 ? std::min(1.0f, static_cast<float>((now - reload_started_) / p.ReloadTime)) : 1;
  } else {
    reload_started_ = -1;
    reload_progress_ = -1;
  }
}

void ViewWeapon::Pose() {
  // Two steps to a sway cycle: side to side once, up and down twice.
  const float step = walked_ * engine::pi;
  engine::vec3 offset{SwayWidth * std::sin(step) * sway_, -SwayHeight * std::abs(std::cos(step)) * sway_, 0};
  offset += engine::vec3{0, KickUp, -KickBack} * kick_;
  float pitch = -KickPitch * kick_;
  if (reload_progress_ >= 0) {
    // Down and back up again: deepest half way through.
    const float dip = std::sin(reload_progress_ * engine::pi);
    offset.y -= ReloadDrop * dip;
    pitch += ReloadPitch * dip;
  }
  engine::transform& t = get_transform();
  t.set_local_position(rest_position_ + offset);
  t.set_local_rotation(rest_rotation_ * engine::euler({pitch, 0, 0}));
}

}  // namespace trackshot
