#pragma once
// A trigger volume on the player's route that controls the floating labels of a group of
// soldiers: it hides them all on its first frame, and when the player first enters it shows them
// (or, with ShouldActivate off, hides them again).

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class CoverAndShoot;

class ActiveUI : public engine::behaviour<ActiveUI> {
 public:
  static constexpr std::string_view component_name = "ActiveUI";

  // The soldiers whose labels this volume controls.
  std::vector<engine::Ref<CoverAndShoot>> AllBots;
  // Their label objects, same order, gathered on the first frame.
  std::vector<engine::Ref<engine::game_object>> AllTexts;
  // Entering shows (true) or hides (false) the labels.
  bool ShouldActivate = false;
  // The volume has fired.
  bool DoOnce = false;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
