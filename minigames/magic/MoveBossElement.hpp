#pragma once
// An element the boss throws. Held, it waits in the boss's hand; thrown, it hands the boss a
// fresh copy at its own first pose and homes on the magic player, shrinking as it flies. The
// raised shield destroys it within 3 units; it fails the level if it touches the player. The
// very first throw of a fresh install freezes the game on the shield hint.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class collider;
}

namespace trackshot {

class EnemyBoss;

class MoveBossElement : public engine::behaviour<MoveBossElement> {
 public:
  static constexpr std::string_view component_name = "MoveBossElement";
  // Within this distance of the player a raised shield destroys the element.
  static constexpr float shield_reach = 3;
  // Within this distance the element is spent.
  static constexpr float spent_distance = 0.5f;

  float MovingSpeed = 10;
  // Thrown and homing.
  bool MovingNow = false;
  engine::Ref<engine::game_object> ObjToInstantiate;
  float DelayInstantiation = 2;
  // This element has handed over to its successor.
  bool DoOnce = false;
  engine::Ref<EnemyBoss> EB;
  // World pose on its first frame: where successors appear.
  engine::vec3 Position{0, 0, 0};
  engine::quat Rotation{1, 0, 0, 0};
  float TimeToDecreaseElementSize = 0.3f;
  float DecreaseSize = 0.1f;
  float DefaultSize = 2;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(engine::collider& other) override;

  // The throw.
  void MoveNow();

 private:
  engine::routine TimerToDecreaseSize();
};

}  // namespace trackshot
