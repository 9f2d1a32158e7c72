#pragma once
// Feeds the look pad's drag into the first-person look every frame.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class FirstPersonController;
class TouchPad;

class TouchPadController : public engine::behaviour<TouchPadController> {
 public:
  static constexpr std::string_view component_name = "TouchPadController";

  engine::Ref<FirstPersonController> FirstPersonControllerScript;
  engine::Ref<TouchPad> TouchPadScript;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
};

}  // namespace trackshot
