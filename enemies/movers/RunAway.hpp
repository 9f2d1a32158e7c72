#pragma once
// A character that flees in arrest mode: while the player's CanArrest is set it runs to its target
// point, turning toward it, and is deactivated for good on arrival.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class RunAway : public engine::behaviour<RunAway> {
 public:
  static constexpr std::string_view component_name = "RunAway";

  engine::Ref<engine::animator> Anim;
  // The animator state played when the run begins.
  std::string RunAnim;
  // The run is over: the character arrived and was deactivated.
  bool CanRunNow = false;
  engine::Ref<engine::transform> TargetPos;
  float MovingSpeed = 5;
  // The run animation has been started.
  bool ShouldMove = false;
  // Turning rate, interpolation fraction per second.
  float damping = 6;
  engine::Ref<engine::transform> HostageEnemy;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
};

}  // namespace trackshot
