#pragma once
// A charger. Once play runs it makes one move (a tween to where the player's move point is at
// that moment), either at once or, with StartOnTrigger, after the player has crossed its zone.
// Only a zone-released charger turns toward the player and, while within two units of the move
// point, drains the player's health. It dies like the shooting enemy: counted once, removed four
// seconds later.

#include <string>
#include <string_view>

#include "core/rules/enemy_health.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class animator;
class text_label;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class BatZone;

class HockeyEnemy : public engine::behaviour<HockeyEnemy>, public enemy_health {
 public:
  static constexpr std::string_view component_name = "HockeyEnemy";

  engine::Ref<engine::animator> Anim;
  // The zone whose crossing releases a StartOnTrigger charger.
  engine::Ref<BatZone> TriggerPoint;
  // Name of the animator bool for moving.
  std::string MovingAnimationName;
  bool StartOnTrigger = false;
  // Seconds of the move tween.
  float MovingDur = 5;
  // The player's EnemyMovePoint, found on the first frame.
  engine::Ref<engine::transform> Player;
  float Health = 0;
  // A released charger is acting.
  bool Ok = false;
  // Turning rate, interpolation fraction per second.
  float RotationDamping = 4;
  float MyHealth = 30;
  bool IsDie = false;
  // The move tween has been started.
  bool OneTime = false;
  // The head-shot label template: a UI text object.
  engine::Ref<engine::game_object> PrefabInfo;
  // The label of the latest head shot.
  engine::Ref<engine::text_label> TextToDisplay;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<HockeyEnemy>& ops);
  void on_first_frame() override;
  void on_frame() override;

  // Shows the head-shot label; the shot that called it has already taken the health.
  void OnHeadShot();
  // Removes the body four seconds after death.
  engine::routine DestroyTimer();

  // What the player's shots and the blasts take from MyHealth.
  void lose_health(float amount) override;
  void on_head_shot() override;

 private:
  void MoveStep();
  void ChargeStep();
  void Die();
};

}  // namespace trackshot
