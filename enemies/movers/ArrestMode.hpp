#pragma once
// Runs a level's arrest. Placed on the level object: once play starts it names the character the
// arrest takes out (the player's FinalMan); once the arrest is made it sets the player's
// CanArrest, so the stop points let the player go on and the fleeing characters run. The aimers
// are provoked (the player's ShootForJustAim) by a spent shot, or when the arrest control has been
// shown for ArrestTime seconds without being pressed; a countdown shows that time. The scene
// reloads for every attempt, so nothing of it outlives the level.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class ArrestMode : public engine::behaviour<ArrestMode> {
 public:
  static constexpr std::string_view component_name = "ArrestMode";

  // The character the arrest takes out of the count, handed to the player.
  engine::Ref<engine::game_object> FinalMan;
  // A spent shot provokes the aimers.
  bool ShotsProvoke = true;
  // Seconds the arrest control may stay shown before the aimers are provoked.
  float ArrestTime = 5;
  // Shots in the magazine when play started.
  int StartBullets = 0;
  // The suspect has been named and the magazine count taken.
  bool Armed = false;
  // Seconds the arrest control has been shown.
  float ShownTime = 0;
  // The countdown has been started.
  bool CountdownStarted = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

 private:
  void Arm();
  [[nodiscard]] bool Hesitated(float dt);
};

}  // namespace trackshot
