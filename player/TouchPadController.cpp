/*
 * Each frame copies the pad's TouchDistance into the first-person look's LookAxis, so both script
 * references must be set before on_frame runs.
 */
#include "player/TouchPadController.hpp"

#include "player/FirstPersonController.hpp"
#include "player/TouchPad.hpp"

namespace trackshot {

void TouchPadController::fields(engine::field_visitor& v) {
  engine::field(v, "FirstPersonControllerScript", FirstPersonControllerScript);
  engine::field(v, "TouchPadScript", TouchPadScript);
}

void TouchPadController::on_frame() {
  FirstPersonControllerScript->TouchpadLook.LookAxis = TouchPadScript->TouchDistance;
}

}  // namespace trackshot
