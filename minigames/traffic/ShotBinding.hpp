#pragma once
// What a shot or a blast does to a prop that has no health of its own: the first one that
// reaches it runs the scene's bindings (a car binds its CarBoom), and later ones do nothing.
// It sits on a root tagged "Enemy", where the player's shots and the blasts look for an enemy.

#include <string_view>
#include <vector>

#include "core/rules/enemy_health.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui_binding.hpp"

namespace trackshot {

class ShotBinding : public engine::behaviour<ShotBinding>, public enemy_health {
 public:
  static constexpr std::string_view component_name = "ShotBinding";

  std::vector<engine::ui_binding> OnShot;
  // A shot or a blast has reached it.
  bool IsShot = false;

  void fields(engine::field_visitor& v) override;

  void lose_health(float amount) override;
  void on_head_shot() override {}
};

}  // namespace trackshot
