#pragma once
// The trail of a flying element: a row of fading copies of its ball that sit where the element
// was a few frames before, shown only while it moves fast enough to leave them behind.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class ElementTrail : public engine::behaviour<ElementTrail> {
 public:
  static constexpr std::string_view component_name = "ElementTrail";

  // Nearest first; each sits FramesApart frames further back than the one before.
  std::vector<engine::Ref<engine::game_object>> Ghosts;
  int FramesApart = 2;
  // A ghost shows only when it is at least this far from the element.
  float MinGap = 0.15f;

  void fields(engine::field_visitor& v) override;
  void on_enabled() override;
  void on_late_frame() override;

 private:
  std::vector<engine::vec3> past_;  // a ring of recent positions, sized once
  std::size_t next_ = 0;
};

}  // namespace trackshot
