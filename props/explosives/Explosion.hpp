#pragma once
// A blast zone: takes 100 health from each shooting enemy whose root enters it. With
// DeactiveAfterUse the first contact, whatever it is, ends the blast.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class Explosion : public engine::behaviour<Explosion> {
 public:
  static constexpr std::string_view component_name = "Explosion";

  engine::Ref<engine::game_object> ExplosionParticles;
  // The first contact deactivates this zone's parent.
  bool DeactiveAfterUse = false;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
