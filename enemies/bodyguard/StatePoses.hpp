#pragma once
// Shows an animator's state on a model built of parts: each listed state has a pose object (the
// arms raised, reaching, aiming ...), and only the pose of the state now playing is shown, so a
// player reads at a glance what a guard is doing. A state without a pose leaves the last shown.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class StatePoses : public engine::behaviour<StatePoses> {
 public:
  static constexpr std::string_view component_name = "StatePoses";

  engine::Ref<engine::animator> Anim;
  // States and their poses, pairwise: Poses[i] shows while Anim plays States[i].
  std::vector<std::string> States;
  std::vector<engine::Ref<engine::game_object>> Poses;

  void fields(engine::field_visitor& v) override;
  void on_late_frame() override;

 private:
  int shown_ = -1;
};

}  // namespace trackshot
