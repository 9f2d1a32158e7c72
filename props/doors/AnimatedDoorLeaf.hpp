#pragma once
// Shows an animated door's state in the world: the leaf slides from where it stands (shut) by
// OpenOffset, in its parent's space, while the door animator's bool Paraname is true, and back
// when it is false. The animator itself only keeps the state; this is what the player sees.

#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class AnimatedDoorLeaf : public engine::behaviour<AnimatedDoorLeaf> {
 public:
  static constexpr std::string_view component_name = "AnimatedDoorLeaf";

  engine::Ref<engine::animator> Door;
  std::string Paraname;
  engine::vec3 OpenOffset{0, 3, 0};
  // Units per second.
  float Speed = 4;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  engine::vec3 shut_{0, 0, 0};
};

}  // namespace trackshot
