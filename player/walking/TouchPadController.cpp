/*
 * Copies the pad's drag to the controller's look axis every frame, zeros included, so the axis
 * does not keep an old drag after release.
 */
#include "player/walking/TouchPadController.hpp"

#include "player/walking/FirstPersonController.hpp"
#include "player/walking/TouchPad.hpp"

namespace trackshot {

void TouchPadController::fields(engine::field_visitor& v) {
  engine::field(v, "FirstPersonControllerScript", FirstPersonControllerScript);
  engine::field(v, "TouchPadScript", TouchPadScript);
}

void TouchPadController::on_frame() {
  FirstPersonControllerScript->TouchpadLook.LookAxis = TouchPadScript->TouchDistance;
}

}  // namespace trackshot
