/*
 * Answers the player's entry into the trigger with either a button or an arrest.
 */
#include "props/doors/ButtonActivator.hpp"

#include "core/GameManager.hpp"
#include "platform/physics/collider.hpp"

namespace trackshot {

void ButtonActivator::fields(engine::field_visitor& v) {
  engine::field(v, "ShouldActivateButton", ShouldActivateButton);
  engine::field(v, "ButtonObj", ButtonObj);
  engine::field(v, "TextToDisplay", TextToDisplay);
}

void ButtonActivator::on_trigger_enter(engine::collider& other) {
  // Only the entering collider's own object is checked, so a collider on an untagged child of the
  // player does nothing.
  if (!other.object().compare_tag("Player")) return;
  if (ShouldActivateButton) ButtonObj->set_active(true);
  else GameManager::ins->ArrestNow(TextToDisplay);
}

}  // namespace trackshot
