#pragma once
// On each brick: a loose brick that has lain still for more than 2 seconds is frozen where it
// lies (made kinematic), so a collapsed wall stops costing physics work. A frozen brick counts
// as still; a later blast frees it again.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class rigid_body;
}

namespace trackshot::DWG {

class DWGPhysicsCheck : public engine::behaviour<DWGPhysicsCheck> {
 public:
  static constexpr std::string_view component_name = "DWGPhysicsCheck";

  DWGPhysicsCheck() = default;
  // A copy watches its own object's body, found afresh.
  DWGPhysicsCheck(const DWGPhysicsCheck& o) : behaviour(o), timer(o.timer), sleeping(o.sleeping) {}
  DWGPhysicsCheck& operator=(const DWGPhysicsCheck&) = delete;

  // Seconds of physics-step time for which the body has been asleep.
  float timer = 0;
  // The brick has been frozen after resting.
  bool sleeping = false;

  void fields(engine::field_visitor& v) override;
  void on_physics_step() override;

 private:
  // Looked up once: a wall runs hundreds of these every step.
  engine::Ref<engine::rigid_body> body_;
};

}  // namespace trackshot::DWG
