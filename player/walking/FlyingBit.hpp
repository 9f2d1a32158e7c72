#pragma once
// One bit of an impact effect (a spark, a chip of a wall, a drop of blood): it flies off at
// `Velocity`, given in its effect's frame (the effect faces out of the struck surface), falls
// under `Gravity` and shrinks away over `ShrinkTime`. No collider, no physics body: only the look.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace trackshot {

class FlyingBit : public engine::behaviour<FlyingBit> {
 public:
  static constexpr std::string_view component_name = "FlyingBit";

  engine::vec3 Velocity{0, 0, 2};
  float Gravity = 9.8f;
  float ShrinkTime = 0.4f;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  engine::vec3 velocity_{0};
  engine::vec3 scale_{1};
  float age_ = 0;
};

}  // namespace trackshot
