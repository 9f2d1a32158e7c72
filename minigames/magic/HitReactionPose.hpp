#pragma once
// Shows a character's hit reactions while its animator plays them: in each listed state the body
// leans by that state's angles, and it eases back upright in any other state. The renderer draws
// bodies unposed, so this is what makes a random reaction read on screen.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class HitReactionPose : public engine::behaviour<HitReactionPose> {
 public:
  static constexpr std::string_view component_name = "HitReactionPose";

  engine::Ref<engine::animator> Anim;
  // The part that leans; its local rotation when upright is the one it starts with.
  engine::Ref<engine::transform> Body;
  // A state's lean (local Euler angles) is at the same index in Leans.
  std::vector<std::string> States;
  std::vector<engine::vec3> Leans;
  // Share of the way to the pose closed per second.
  float Rate = 12;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_late_frame() override;

 private:
  engine::quat upright_{1, 0, 0, 0};
};

}  // namespace trackshot
