#pragma once
// On each level object: the player's start pose for that level.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace trackshot {

class MyPlayerPos : public engine::behaviour<MyPlayerPos> {
 public:
  static constexpr std::string_view component_name = "MyPlayerPos";

  // World position and world Euler angles (degrees) of the player at the level start.
  engine::vec3 PlayerPos{0, 0, 0};
  engine::vec3 PlayerRot{0, 0, 0};
  bool IsSlowMoActive = false;
  // On its first frame: the enemies found then, less the scene's value.
  int EnemiesCount = 0;
  int Enemies = 0;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
};

}  // namespace trackshot
