#pragma once
// On an object whose collider is stored switched off: switches it on when the object starts,
// then removes itself. Without a collider it does nothing and stays.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot::DWG {

class DWGColliderEnabler : public engine::behaviour<DWGColliderEnabler> {
 public:
  static constexpr std::string_view component_name = "DWGColliderEnabler";

  void on_first_frame() override;
};

}  // namespace trackshot::DWG
