#include "modes/sniper/SniperScope.hpp"

#include <algorithm>

#include "core/GameManager.hpp"
#include "core/rules/fire_gate.hpp"
#include "modes/recoil/GenericRecoil.hpp"
#include "modes/sniper/sniper_kill.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {
// The share of the bullet's push the rest of a killed body takes, and how fast it tips over
// (degrees per second about the line of fire's right).
constexpr float follow_share = 0.35f;
constexpr float topple_rate = 160;
}  // namespace

void SniperScope::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "WeaponAnim", WeaponAnim);
  engine::field(v, "IsAim", IsAim);
  engine::field(v, "ScopeUI", ScopeUI);
  engine::field(v, "MainCam", MainCam);
  engine::field(v, "ScopeDelay", ScopeDelay);
  engine::field(v, "AllMeshes", AllMeshes);
  engine::field(v, "AllMeshRend", AllMeshRend);
  engine::field(v, "Shootnow", Shootnow);
  engine::field(v, "WeaponFireRate", WeaponFireRate);
  engine::field(v, "TimeToDeactiveMuzzleFlash", TimeToDeactiveMuzzleFlash);
  engine::field(v, "MuzzleFlash", MuzzleFlash);
  engine::field(v, "ReloadBulletCount", ReloadBulletCount);
  engine::field(v, "ReloadTime", ReloadTime);
  engine::field(v, "ScopeButton", ScopeButton);
  engine::field(v, "Recoil", Recoil);
  engine::field(v, "Crosshair", Crosshair);
  engine::field(v, "LayerToHit", LayerToHit);
  engine::field(v, "BulletPush", BulletPush);
  engine::field(v, "ShowOnStart", ShowOnStart);
  engine::field(v, "HideOnStart", HideOnStart);
}

void SniperScope::describe(engine::operations<SniperScope>& ops) {
  ops.add("Scope", &SniperScope::Scope);
  ops.add("Shoot", &SniperScope::Shoot);
}

void SniperScope::on_created() { instance = this; }

void SniperScope::on_first_frame() {
  GameManager::ins->CurrentBullets = magazine_size;
  for (const auto& o : HideOnStart) o->set_active(false);
  for (const auto& o : ShowOnStart) o->set_active(true);
}

// Through the scope the look pad only turns the view: the rifle fires through its own control,
// so the pad's fire request never reaches the player's pistol.
void SniperScope::on_physics_step() {
  if (PlayerScript* player = PlayerScript::instance.get()) player->shootnow = false;
}

// The follow-up: the frame after a press the shot acts once more inside the same shot window,
// without spending, on what the press struck. The press has already cast the line of fire, so a
// second cast would let one bullet strike twice (through a drum it has just blown away).
void SniperScope::on_frame() {
  if (!Shootnow || IsReload || GameManager::ins->CurrentBullets == 0) return;
  if (!pass_fire_gate(Nexttimetofire, scene_ref().clock().time(), WeaponFireRate)) return;
  ShotOnHit();
  Shootnow = false;
}

bool SniperScope::ShootFunctionality(engine::vec3 position, engine::vec3 forward) {
  engine::raycast_hit found;
  hit = engine::raycast(scene_ref(), position, forward, found, range, LayerToHit) ? engine::stored_hit::from(found)
                                                                      : engine::stored_hit{};
  return true;
}

// The press acts on a fresh line of fire, so every bullet, a magazine's last one too, goes
// where the scope points.
void SniperScope::Shoot() {
  if (!WillShootWork) return;
  const engine::transform& cam = MainCam->get_transform();
  ShootFunctionality(cam.position(), cam.forward());
  ShotOnHit();
}

void SniperScope::ShotOnHit() {
  if (!WillShootWork) return;
  Recoil->Recoil(false);
  Shootnow = true;
  if (!IsAim) MuzzleFlash->set_active(true);
  start_routine(Timer());
  if (hit.has_collider()) {
    engine::game_object& struck = hit.collider->object();
    engine::game_object& root = hit.collider->get_transform().root().object();
    if (root.compare_tag("Enemy") && !struck.compare_tag("Gun"))
      Kill(root);
    else if (struck.compare_tag("Explosive"))
      SetOff(struck);
  }
  SpendBullet();
  GameManager& gm = *GameManager::ins;
  // The last bullet may have won the level: a completed level is not failed as well.
  if (gm.CurrentBullets == 0 && gm.MaxBullets <= 0 && !gm.CheckLevelCompletion) gm.LevelFailedFunction();
}

// The struck part takes the bullet's push; the rest of the body follows at a third of it and
// tips over backwards, so the ragdoll falls the way it was hit.
void SniperScope::Kill(engine::game_object& root) {
  sniper_kill(root);
  const engine::transform& cam = MainCam->get_transform();
  const engine::vec3 along = cam.forward();
  const engine::vec3 tip = cam.right() * topple_rate;
  engine::rigid_body* struck = hit.rigidbody.get();
  for (const auto& body : root.get_components_in_children<engine::rigid_body>()) {
    if (body->is_kinematic()) continue;
    body->add_force(along * (body.get() == struck ? BulletPush : BulletPush * follow_share),
                    engine::force_mode::velocity_change);
    body->set_angular_velocity(tip);
  }
}

void SniperScope::SetOff(engine::game_object& explosive) {
  if (auto mesh = explosive.get_component<engine::mesh_renderer>()) {
    mesh->set_enabled(false);
    hit.collider->set_enabled(false);
  }
  if (engine::transform* blast = explosive.get_transform().child(0)) blast->object().set_active(true);
}

void SniperScope::SpendBullet() {
  if (CheckOnce) return;
  GameManager& gm = *GameManager::ins;
  gm.CurrentBullets -= 1;
  if (gm.CurrentBullets == 0 && gm.MaxBullets > 0) {
    IsReload = true;
    start_routine(Reload());
    WillShootWork = false;
    WeaponAnim->set_bool("Reload", true);
    if (IsAim) {
      ScopeButton->set_interactable(false);
      Scope();
    }
  }
  CheckOnce = true;
}

void SniperScope::Scope() {
  if (!IsAim) {
    Crosshair->set_active(false);
    raising_ = start_routine(ScopeNow());
    Anim->set_bool("Aim", true);
    IsAim = true;
    return;
  }
  // Zooming out while the scope is still going up cancels the zoom to come.
  stop_routine(raising_);
  Crosshair->set_active(true);
  MainCam->field_of_view = hip_field_of_view;
  ShowArms(true);
  ScopeUI->set_active(false);
  Anim->set_bool("Aim", false);
  IsAim = false;
}

void SniperScope::ShowArms(bool shown) {
  for (const auto& m : AllMeshes) m->set_enabled(shown);
  for (const auto& m : AllMeshRend) m->set_enabled(shown);
}

engine::routine SniperScope::Reload() {
  co_await engine::wait_seconds(ReloadTime);
  IsReload = false;
  GameManager& gm = *GameManager::ins;
  // A reserve that is not a whole number of magazines gives its last few bullets.
  const int moved = std::min(magazine_size, gm.MaxBullets);
  gm.CurrentBullets = moved;
  gm.MaxBullets -= moved;
  WeaponAnim->set_bool("Reload", false);
  WillShootWork = true;
  ScopeButton->set_interactable(true);
}

engine::routine SniperScope::Timer() {
  co_await engine::wait_seconds(TimeToDeactiveMuzzleFlash);
  MuzzleFlash->set_active(false);
  Shootnow = false;
  CheckOnce = false;
}

engine::routine SniperScope::ScopeNow() {
  co_await engine::wait_seconds(ScopeDelay);
  ScopeUI->set_active(true);
  ShowArms(false);
  MainCam->field_of_view = zoomed_field_of_view;
}

}  // namespace trackshot
