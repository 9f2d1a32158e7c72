/*
 * Drives one actor frame by frame: on_created builds the label a soldier needs, then on_frame
 * places it, turns the actor and runs the firing. Reload, a routine, opens and closes the burst
 * through Shootnow, while on_frame spaces the flashes inside it by Nexttimetofire and FlashStep
 * ends them. IsShooting ties the two together: on_frame sets it when it starts a cycle and Reload
 * clears it at the end, so cycles do not overlap.
 */
#include "enemies/cover/CoverAndShoot.hpp"

#include "core/GameManager.hpp"
#include "core/rules/face_toward.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

namespace {
// How long one flash shows.
constexpr float flash_time = 0.05f;
}  // namespace

void CoverAndShoot::fields(engine::field_visitor& v) {
  engine::field(v, "IsSoldier", IsSoldier);
  engine::field(v, "PrefabInfo", PrefabInfo);
  engine::field(v, "TextToDisplay", TextToDisplay);
  engine::field(v, "TextToShow", TextToShow);
  engine::field(v, "Offset", Offset);
  engine::field(v, "ChangeColor", ChangeColor);
  engine::field(v, "Anim", Anim);
  engine::field(v, "Target", Target);
  engine::field(v, "RotationSpeed", RotationSpeed);
  engine::field(v, "IsShooting", IsShooting);
  engine::field(v, "MinTimeToReload", MinTimeToReload);
  engine::field(v, "MaxTimeToReload", MaxTimeToReload);
  engine::field(v, "Nexttimetofire", Nexttimetofire);
  engine::field(v, "WeaponFireRate", WeaponFireRate);
  engine::field(v, "MuzzleFlash", MuzzleFlash);
  engine::field(v, "Timer", Timer);
  engine::field(v, "ShotMade", ShotMade);
  engine::field(v, "Shootnow", Shootnow);
  engine::field(v, "ReloadTimer", ReloadTimer);
  engine::field(v, "RotOffset", RotOffset);
}

void CoverAndShoot::on_created() {
  if (!IsSoldier) return;
  engine::scene& s = scene_ref();
  // The level is activated while the scene starts, when the canvas that follows it in the
  // scene is not yet counted as active: look among every canvas.
  const auto canvases = s.find_components<engine::canvas>(true);
  engine::Ref<engine::canvas> canvas = canvases.empty() ? nullptr : canvases.front();
  // This canvas is only the label's first parent; the label moves under GamePlayUI once its text
  // component has been taken.
  engine::game_object& label = s.instantiate(*PrefabInfo, &canvas->get_transform());
  TextToDisplay = label.get_component<engine::text_label>();
  // Under the in-play interface the label shows and hides with it.
  label.get_transform().set_parent(&GameManager::ins->GamePlayUI->get_transform());
  TextToDisplay->set_text(TextToShow);
  TextToDisplay->set_color(ChangeColor);
}

void CoverAndShoot::on_frame() {
  const float dt = scene_ref().clock().delta();
  if (IsSoldier) PlaceLabel();
  Turn(dt);
  if (!IsShooting) {
    Anim->set_bool("Shoot", true);
    start_routine(Reload());
    IsShooting = true;
  }
  const auto now = static_cast<float>(scene_ref().clock().time());
  if (Shootnow && now >= Nexttimetofire) {
    // Counted from now, not from the missed due time, so a slow frame brings no catch-up flashes.
    // At 15 per second the next is due about 0.067 s later.
    Nexttimetofire = now + 1 / WeaponFireRate;
    MuzzleFlash->set_active(true);
    ShotMade = true;
  }
  if (ShotMade) FlashStep(dt);
}

void CoverAndShoot::PlaceLabel() {
  const engine::camera* cam = engine::camera::main(scene_ref());
  if (!cam) return;
  const engine::vec3 screen = cam->world_to_screen_point(get_transform().position() + Offset);
  TextToDisplay->get_transform().set_position(screen);
}

// From the target toward the actor, then RotOffset: the model is built facing its local back.
void CoverAndShoot::Turn(float dt) {
  const engine::vec3 own = get_transform().position();
  const engine::vec3 target = Target->position();
  // The height difference is left out, so a target above or below does not tilt the actor. Own (3,
  // 0, 5) and target (1, 2, 1) with a zero RotOffset give (2, 0, 4).
  const engine::vec3 d{own.x - target.x + RotOffset.x, RotOffset.y, own.z - target.z + RotOffset.z};
  face_toward(get_transform(), d, RotationSpeed, dt);
}

// The frame that lights the flash already counts: with frames of 0.02 s Timer reads 0.02, 0.04,
// 0.06 and the flash goes out on the third.
void CoverAndShoot::FlashStep(float dt) {
  Timer += dt;
  if (Timer > flash_time) {
    MuzzleFlash->set_active(false);
    ShotMade = false;
    Timer = 0;
  }
}

engine::routine CoverAndShoot::Reload() {
  co_await engine::wait_seconds(scene_ref().random().range(MinTimeToReload, MaxTimeToReload));
  Shootnow = false;
  Anim->set_bool("Shoot", false);
  co_await engine::wait_seconds(ReloadTimer);
  Shootnow = true;
  // Cleared last, because the next on_frame answers it by starting a new burst.
  IsShooting = false;
}

}  // namespace trackshot
