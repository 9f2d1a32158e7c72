#pragma once
// The mounted gun turns about its upright with the gunner: the touch look turns the gunner's
// body and tilts the gun camera, and this keeps the gun (camera and all) facing where the body
// faces, so a sideways drag swings the gun round.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

class GunSwivel : public engine::behaviour<GunSwivel> {
 public:
  static constexpr std::string_view component_name = "GunSwivel";

  // The body whose heading the gun takes.
  engine::Ref<engine::transform> Gunner;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override { Follow(); }
  // After the look's step, before the gun's shot of the frame.
  void on_physics_step() override { Follow(); }

  void Follow();
};

}  // namespace trackshot
