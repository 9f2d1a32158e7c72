#pragma once
// Frees a holder's children on its first frame: each direct child is detached from it, keeping
// its world pose, and remembered in WayTracks in child order.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

class Unparent : public engine::behaviour<Unparent> {
 public:
  static constexpr std::string_view component_name = "Unparent";

  std::vector<engine::Ref<engine::transform>> WayTracks;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
};

}  // namespace trackshot
