#pragma once
// The desktop test spawner: each press of the space key drops a copy of testObject at a
// random spot (x in [-20, 20), y in [-15, 15), z in [0, 30), whole units) for 5 seconds.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class Test : public engine::behaviour<Test> {
 public:
  static constexpr std::string_view component_name = "Test";

  engine::Ref<engine::game_object> testObject;

  void fields(engine::field_visitor& v) override { engine::field(v, "testObject", testObject); }
  void on_frame() override;
};

}  // namespace trackshot
