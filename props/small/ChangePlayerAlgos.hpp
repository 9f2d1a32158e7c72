#pragma once
// A level's own walk: on its first frame it gives the player this level's walk animation and
// walking speed in place of the scene's defaults.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class PlayerScript;

class ChangePlayerAlgos : public engine::behaviour<ChangePlayerAlgos> {
 public:
  static constexpr std::string_view component_name = "ChangePlayerAlgos";

  engine::Ref<PlayerScript> player;
  float MoveSpeed = 1.1f;
  // The walk animation's name in this level; empty is a name too.
  std::string Walk;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
};

}  // namespace trackshot
