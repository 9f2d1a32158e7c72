/*
 * Aims on each frame while alive and runs the shots as a timed routine beside the aiming. on_frame
 * starts ShootTimer and raises PlayAnim. The routine lowers it as its last step, so one cycle ends
 * before the next begins.
 */
#include "enemies/shooting/TargetShoot.hpp"

#include "core/rules/turn_toward.hpp"
#include "enemies/shooting/ShootingScript.hpp"
#include "platform/anim/animator.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

namespace {
constexpr float aim_time = 0.7f;
constexpr float flash_time = 0.2f;
}  // namespace

void TargetShoot::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "ShootAnimation", ShootAnimation);
  engine::field(v, "Target", Target);
  engine::field(v, "offset", offset);
  engine::field(v, "damping", damping);
  engine::field(v, "PlayAnim", PlayAnim);
  engine::field(v, "IsDied", IsDied);
  engine::field(v, "MuzzleFlash", MuzzleFlash);
  engine::field(v, "ShootingScriptObj", ShootingScriptObj);
  engine::field(v, "PlayShoot", PlayShoot);
  engine::field(v, "ShouldShootAlso", ShouldShootAlso);
}

void TargetShoot::on_frame() {
  if (IsDied) return;
  aim_toward(get_transform(), Target->position(), offset, damping, scene_ref().clock().delta());
  if (!ShouldShootAlso) return;
  // Nothing here clears this flag, so the animation is not restarted when ShouldShootAlso goes off
  // and on again.
  if (!PlayShoot) {
    Anim->play(ShootAnimation, 0, 0);
    PlayShoot = true;
  }
  if (!PlayAnim) {
    start_routine(ShootTimer());
    PlayAnim = true;
  }
}

// A shot cycle that began before the shooter died still completes, with a harmless shot.
engine::routine TargetShoot::ShootTimer() {
  co_await engine::wait_seconds(aim_time);
  // IsDied is read after the 0.7 second wait, so a death during aiming still reaches Fire.
  ShootingScriptObj->Fire(IsDied);
  MuzzleFlash->set_active(true);
  co_await engine::wait_seconds(flash_time);
  MuzzleFlash->set_active(false);
  PlayAnim = false;
}

}  // namespace trackshot
