#pragma once
// The player's death sequence: the camera glides to a set pose, the dead-arms model is shown and
// slides into place, and the HUD is hidden. It keeps no hit points of its own.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"

namespace trackshot {

class Health : public engine::behaviour<Health> {
 public:
  static constexpr std::string_view component_name = "Health";
  // The first one created wins.
  static inline engine::Ref<Health> instance;

  std::vector<engine::Ref<engine::game_object>> UIToDeactivateOnDie;
  engine::Ref<engine::game_object> FpsCam;
  // The camera's local pose at the end of the fall.
  engine::vec3 FpsCamPosition{0, 0, 0};
  engine::vec3 FpsCamRotation{0, 0, 0};
  float MoveDuration = 0;
  float RotateDuration = 0;
  engine::Ref<engine::game_object> AllWeaponsRoot;
  // The dead-arms model, inactive until death.
  engine::Ref<engine::game_object> ArmsDead;
  engine::vec3 ArmsRotation{0, 0, 0};
  engine::vec3 ArmsPosition{0, 0, 0};
  float ArmsDurationToPos = 0;
  float ArmsDurationToRot = 0;

  void fields(engine::field_visitor& v) override;
  void on_created() override;

  // The death sequence, as a routine that the player starts on itself.
  engine::routine DieAnims();
};

}  // namespace trackshot
