#pragma once
// A blast zone that kills whatever enters it: the body goes limp and leaves the live-enemy
// count at once, whatever its own health. Scenes place it where only enemies can be.

#include <string_view>

#include "platform/render/material.hpp"
#include "platform/scene/component.hpp"

namespace trackshot {

class BarrelExplosion : public engine::behaviour<BarrelExplosion> {
 public:
  static constexpr std::string_view component_name = "BarrelExplosion";

  // Given to a struck walking enemy's body.
  engine::material Mat;

  void fields(engine::field_visitor& v) override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
