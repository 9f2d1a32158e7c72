#include "enemies/movers/HockeyEnemy.hpp"

#include "core/GameManager.hpp"
#include "core/rules/head_shot.hpp"
#include "core/rules/take_out.hpp"
#include "core/rules/turn_toward.hpp"
#include "enemies/movers/BatZone.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {
constexpr float body_removal_delay = 4;
// The charger harms the player this close to the move point.
constexpr float harm_distance = 2;
// The drain eases the health fill toward just below empty: easing toward 0 itself only narrows
// the gap by a share each frame and never reaches the 0 at which the level is lost.
constexpr float drain_target = -0.01f;
}  // namespace

void HockeyEnemy::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "TriggerPoint", TriggerPoint);
  engine::field(v, "MovingAnimationName", MovingAnimationName);
  engine::field(v, "StartOnTrigger", StartOnTrigger);
  engine::field(v, "MovingDur", MovingDur);
  engine::field(v, "Player", Player);
  engine::field(v, "Health", Health);
  engine::field(v, "Ok", Ok);
  engine::field(v, "RotationDamping", RotationDamping);
  engine::field(v, "MyHealth", MyHealth);
  engine::field(v, "IsDie", IsDie);
  engine::field(v, "OneTime", OneTime);
  engine::field(v, "PrefabInfo", PrefabInfo);
  engine::field(v, "TextToDisplay", TextToDisplay);
}

void HockeyEnemy::describe(engine::operations<HockeyEnemy>& ops) {
  ops.add("OnHeadShot", &HockeyEnemy::OnHeadShot);
}

void HockeyEnemy::on_first_frame() {
  get_transform().detach();
  Player = GameManager::ins->Player->object().get_component<PlayerScript>()->EnemyMovePoint;
}

void HockeyEnemy::on_frame() {
  if (!GameManager::ins->IsGameStarted) return;
  if (MyHealth > 0) {
    if (!StartOnTrigger)
      MoveStep();
    else if (TriggerPoint->PlayerCrossed)
      ChargeStep();
    return;
  }
  if (!IsDie) Die();
}

void HockeyEnemy::ChargeStep() {
  turn_toward(get_transform(), Player->position(), RotationDamping, scene_ref().clock().delta());
  MoveStep();
  Ok = true;
  // Every frame this close eases the health bar further down.
  if (engine::distance(get_transform().position(), Player->position()) < harm_distance)
    PlayerScript::instance->PlayerHealth(drain_target);
}

// One tween to where the move point is now; it does not follow the player afterwards.
void HockeyEnemy::MoveStep() {
  if (!OneTime) {
    scene_ref().tweens().move(get_transform(), Player->position(), MovingDur);
    OneTime = true;
  }
  Anim->set_bool(MovingAnimationName, true);
}

// Untagged before the recount, so the death is counted once.
void HockeyEnemy::Die() {
  take_out(object());
  scene_ref().tweens().kill_all(object());
  Anim->set_enabled(false);
  IsDie = true;
  start_routine(DestroyTimer());
}

engine::routine HockeyEnemy::DestroyTimer() {
  co_await engine::wait_seconds(body_removal_delay);
  object().set_active(false);
}

void HockeyEnemy::OnHeadShot() { TextToDisplay = show_head_shot_label(scene_ref(), *PrefabInfo); }

void HockeyEnemy::lose_health(float amount) { MyHealth -= amount; }

void HockeyEnemy::on_head_shot() { OnHeadShot(); }

}  // namespace trackshot
