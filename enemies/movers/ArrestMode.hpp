#pragma once
// Puts a level in arrest mode. Placed on the level object: once play starts it sets the player's
// CanArrest (stop points release at once, the runners flee), and once the player has spent a shot
// it sets the player's ShootForJustAim, which provokes the aimers. The scene reloads for every
// attempt, so nothing of it outlives the level.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class ArrestMode : public engine::behaviour<ArrestMode> {
 public:
  static constexpr std::string_view component_name = "ArrestMode";

  // A spent shot provokes the aimers.
  bool ShotsProvoke = true;
  // Shots in the magazine when play started.
  int StartBullets = 0;
  // Arrest mode has been switched on.
  bool Armed = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
};

}  // namespace trackshot
