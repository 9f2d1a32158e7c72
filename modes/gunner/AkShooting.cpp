#include "modes/gunner/AkShooting.hpp"

#include "core/GameManager.hpp"
#include "core/SoundManager.hpp"
#include "core/rules/fire_gate.hpp"
#include "modes/gunner/HelicopterController.hpp"
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"
#include "modes/recoil/GenericRecoil.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/stored_hit_fields.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/slider.hpp"
#include "player/walking/FirstPersonController.hpp"

namespace trackshot {

void AkShooting::fields(engine::field_visitor& v) {
  engine::field(v, "OrigCam", OrigCam);
  engine::field(v, "CamAudioListener", CamAudioListener);
  engine::field(v, "FpsCamera", FpsCamera);
  engine::field(v, "fpsScript", fpsScript);
  engine::field(v, "AkMainCam", AkMainCam);
  engine::field(v, "WeaponFireRate", WeaponFireRate);
  engine::field(v, "recoil", recoil);
  engine::field(v, "MuzzleFlash", MuzzleFlash);
  engine::field(v, "HeliHealth", HeliHealth);
  engine::field(v, "layerMask", layerMask);
  engine::field(v, "HeliHealthToReduce", HeliHealthToReduce);
  engine::field(v, "ReachUIRoot", ReachUIRoot);
  engine::field(v, "ReachUI", ReachUI);
  engine::field(v, "FlagUI", FlagUI);
  engine::field(v, "MoveUIDur", MoveUIDur);
}

void AkShooting::live_fields(engine::field_visitor& v) {
  engine::field(v, "shootnow", shootnow);
  engine::field(v, "Nexttimetofire", Nexttimetofire);
  engine::visit_stored_hit(v, "hit", hit);
  engine::field(v, "ShotMade", ShotMade);
  engine::field(v, "Timer", Timer);
}

void AkShooting::describe(engine::operations<AkShooting>& ops) {
  ops.add("StartShoot", &AkShooting::StartShoot);
  ops.add("StopShoot", &AkShooting::StopShoot);
  ops.add("Shoot", &AkShooting::Shoot);
}

void AkShooting::on_created() { instance = this; }

// The level coming up: the gun takes the view and the gunner HUD shows.
void AkShooting::on_enabled() {
  OrigCam->set_enabled(false);
  CamAudioListener->set_enabled(false);
  fpsScript->FpsCamera = AkMainCam;
  HeliHealth->object().set_active(true);
  ReachUIRoot->object().set_active(true);
  start_routine(CheckLevelStat());
}

// The level comes up behind the main menu; the marker and the countdown wait for play, so that
// time spent on the menu is not taken from the player.
engine::routine AkShooting::CheckLevelStat() {
  while (!GameManager::ins->IsGameStarted) co_await engine::next_frame{};
  // The marker moves at an even pace, so its place on the strip reads as the time left.
  scene_ref()
      .tweens()
      .move_local_axis(*ReachUI, 0, FlagUI->local_position().x, MoveUIDur)
      .set_ease(engine::ease::linear);
  co_await engine::wait_seconds{MoveUIDur};
  if (RotaryWingCrashBehaviour::instance->IsDead)
    GameManager::ins->LevelComplete();
  else
    GameManager::ins->LevelFailedFunction();
}

void AkShooting::on_frame() {
  // A result panel hides the fire control under a held finger, whose release never comes: the
  // hold ends with the gameplay UI.
  if (shootnow && !GameManager::ins->GamePlayUI->active_in_hierarchy()) shootnow = false;
  if (shootnow && pass_fire_gate(Nexttimetofire, scene_ref().clock().time(), WeaponFireRate)) {
    Shoot();
    MuzzleFlash->set_active(true);
  }
  if (!ShotMade) return;
  Timer += scene_ref().clock().frame_delta();
  if (Timer > flash_time) {
    MuzzleFlash->set_active(false);
    ShotMade = false;
    Timer = 0;
  }
}

void AkShooting::StartShoot() { shootnow = true; }

void AkShooting::StopShoot() { shootnow = false; }

void AkShooting::Shoot() {
  ShotMade = true;
  recoil->Recoil(false);
  SoundManager::ins->FireSoundFunction();
  const engine::transform& cam = FpsCamera->get_transform();
  ShootFunctionality(cam.position(), cam.forward(), layerMask);
  if (!hit.has_collider()) return;
  engine::game_object& root = hit.collider->get_transform().root().object();
  if (auto heli = root.get_component<HelicopterController>()) heli->Health -= HeliHealthToReduce;
}

bool AkShooting::ShootFunctionality(engine::vec3 position, engine::vec3 forward,
                                    engine::layer_mask mask) {
  engine::raycast_hit found;
  hit = engine::raycast(scene_ref(), position, forward, found, range, mask)
            ? engine::stored_hit::from(found)
            : engine::stored_hit{};
  return true;
}

}  // namespace trackshot
