#pragma once
// A magic element: before the throw it hurries to the magic player's hand for its kind and
// hovers there; once thrown it homes on its target while its hit sphere swells. On contact it
// knocks out an ordinary enemy ("Fire", "Electric"), wraps it in a bubble that carries it off
// ("Bubble"), wounds the boss, or sets off an explosive. It acts on whatever it touches, thrown
// or not, and is deactivated after a hit, never reused.

#include <string_view>
#include <vector>

#include "platform/render/material.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class sphere_collider;
class collider;
}  // namespace engine

namespace trackshot {

class MovingElement : public engine::behaviour<MovingElement> {
 public:
  static constexpr std::string_view component_name = "MovingElement";

  // Followed every frame once thrown, so a moving target is homed on.
  engine::Ref<engine::transform> OrigTarget;
  // The element has been thrown.
  bool ShouldStart = false;
  // Given to the body of what it knocks out.
  engine::material Mat;
  float MovingSpeed = 10;
  // Hit effects spawned on an ordinary enemy; they ride on the victim.
  std::vector<engine::Ref<engine::game_object>> Explosion;
  // On an ordinary enemy, finish the knock-out only after DelayDur seconds.
  bool UseDelay = false;
  float DelayDur = 1;
  bool MoveTowardsPlayer = false;
  // Speed toward the holding point before the throw.
  float GrabbingSpeed = 35;
  // A growth step of the hit sphere is scheduled.
  bool DoOnce = false;
  float TimeToIncreaseColliderSize = 0.02f;
  // Per step: added to the sphere's radius, or for a bubble to each axis of its scale.
  float ColliderSize = 0.1f;
  engine::Ref<engine::sphere_collider> Sc;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_disabled() override;
  void on_frame() override;
  void on_trigger_enter(engine::collider& other) override;

  // The throw: one step toward the target, which is then followed until contact.
  void Move(engine::transform& target);

 private:
  void HoverAtHand(float dt);
  void StrikeEnemy(engine::game_object& root, engine::collider& other);
  void KnockOut(engine::game_object& root);
  void SpawnHitEffects(engine::game_object& root);
  engine::routine TimerForColliderSize();
  engine::routine Delay(engine::Ref<engine::collider> other);

  bool growing_ = false;
};

}  // namespace trackshot
