#pragma once
// A trigger volume that the player walks into: it shows a button (the arrest control of an
// arrest level, say) or, with ShouldActivateButton off, ends the level with an arrest.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class ButtonActivator : public engine::behaviour<ButtonActivator> {
 public:
  static constexpr std::string_view component_name = "ButtonActivator";

  bool ShouldActivateButton = true;
  engine::Ref<engine::game_object> ButtonObj;
  // The message handed to the game manager's arrest ending.
  std::string TextToDisplay;

  void fields(engine::field_visitor& v) override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
