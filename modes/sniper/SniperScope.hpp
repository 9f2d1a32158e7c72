#pragma once
// The sniper rifle of the scope levels: a scope toggled by a button, one bullet per press of
// the fire control, a magazine of three filled from the game manager's reserve. A hit on an
// enemy kills it on the spot and lets its body fall as a ragdoll, pushed by the bullet; a hit on
// an explosive sets it off. The level is lost once magazine and reserve are both empty.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/physics/stored_hit.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/layers.hpp"

namespace engine {
class animator;
class button;
class camera;
class mesh_renderer;
class skinned_mesh_renderer;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class GenericRecoil;

class SniperScope : public engine::behaviour<SniperScope> {
 public:
  static constexpr std::string_view component_name = "SniperScope";
  // The last one created wins.
  static inline engine::Ref<SniperScope> instance;
  static constexpr int magazine_size = 3;
  static constexpr float hip_field_of_view = 60;
  static constexpr float zoomed_field_of_view = 20;
  static constexpr float range = 1000;

  // Arms and scope; bool "Aim".
  engine::Ref<engine::animator> Anim;
  // The rifle; bool "Reload".
  engine::Ref<engine::animator> WeaponAnim;
  // The scope is up (or going up).
  bool IsAim = false;
  // The full-screen scope overlay.
  engine::Ref<engine::game_object> ScopeUI;
  // Its field of view is the zoom; its position and forward direction are the line of fire.
  engine::Ref<engine::camera> MainCam;
  // Seconds between the scope press and the zoom.
  float ScopeDelay = 0.4f;
  // Hidden while zoomed.
  std::vector<engine::Ref<engine::skinned_mesh_renderer>> AllMeshes;
  std::vector<engine::Ref<engine::mesh_renderer>> AllMeshRend;
  // What the shot acts on (run-time state).
  engine::stored_hit hit;
  // A shot has been made; the follow-up cast is pending.
  bool Shootnow = false;
  float WeaponFireRate = 15;
  // Seconds the muzzle flash stays on, which is also one shot window.
  float TimeToDeactiveMuzzleFlash = 0;
  engine::Ref<engine::game_object> MuzzleFlash;
  int ReloadBulletCount = 3;
  float ReloadTime = 0;
  // Disabled during a reload.
  engine::Ref<engine::button> ScopeButton;
  engine::Ref<GenericRecoil> Recoil;
  // The hip-fire cross-hair, hidden while zoomed.
  engine::Ref<engine::game_object> Crosshair;
  // The layers the line of fire meets: the scene leaves out the player's own.
  engine::layer_mask LayerToHit = engine::layers::default_raycast_mask();
  // The change of velocity the bullet gives the body part it strikes.
  float BulletPush = 6;
  // The rifle shown and the walking weapon hidden when the scope level starts.
  std::vector<engine::Ref<engine::game_object>> ShowOnStart;
  std::vector<engine::Ref<engine::game_object>> HideOnStart;
  // Its physics step runs before the player's, which must not fire the pistol here.
  static constexpr int physics_order = -10;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<SniperScope>& ops);
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;
  void on_physics_step() override;
  [[nodiscard]] int execution_order() const override { return physics_order; }

  void Scope();
  // A press of the fire control: one shot along the camera's centre line.
  void Shoot();
  // Casts the line of fire from `position` along `forward` into `hit`.
  bool ShootFunctionality(engine::vec3 position, engine::vec3 forward);

  [[nodiscard]] bool reloading() const { return IsReload; }
  [[nodiscard]] bool can_shoot() const { return WillShootWork; }

 private:
  // The shot on whatever `hit` holds; spends a bullet once per shot window.
  void ShotOnHit();
  void Kill(engine::game_object& root);
  void SetOff(engine::game_object& explosive);
  void SpendBullet();
  void ShowArms(bool shown);

  engine::routine Reload();
  engine::routine Timer();
  engine::routine ScopeNow();

  float Nexttimetofire = 0;
  bool WillShootWork = true;
  bool CheckOnce = false;
  bool IsReload = false;
  engine::routine_id raising_{};
};

}  // namespace trackshot
