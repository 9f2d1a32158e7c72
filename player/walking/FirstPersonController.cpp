/*
 * Keeps a second copy of the look settings beside TouchpadLook and drives its Init and
 * LookRotation with the body's transform and FpsCamera. Creation fills the copy, the first frame
 * anchors the look, and each RotateView writes the copy back before turning the view.
 */
#include "player/walking/FirstPersonController.hpp"

#include "platform/data/component_registry.hpp"

namespace trackshot {

void FirstPersonController::fields(engine::field_visitor& v) {
  engine::field(v, "FpsCamera", FpsCamera);
  engine::field(v, "TouchpadLook", TouchpadLook);
  engine::field(v, "Speeds", Speeds);
  engine::field(v, "WalkAndRunSounds", WalkAndRunSounds);
  engine::field(v, "Jump", Jump);
  engine::field(v, "XSenstivity", XSenstivity);
  engine::field(v, "YSenstivity", YSenstivity);
  engine::field(v, "Smooth", Smooth);
  engine::field(v, "smoothtime", smoothtime);
  engine::field(v, "InitialiseLook", InitialiseLook);
  engine::field(v, "GroundCheck", GroundCheck);
  engine::field(v, "Timer", Timer);
}

void FirstPersonController::describe(engine::operations<FirstPersonController>& ops) {
  ops.add("Reinitialise", &FirstPersonController::Reinitialise);
}

void FirstPersonController::on_created() {
  if (!instance) instance = this;
  DefaultLook();
}

void FirstPersonController::on_first_frame() { Reinitialise(); }

void FirstPersonController::DefaultLook() {
  XSenstivity = TouchpadLook.XSensitivity;
  YSenstivity = TouchpadLook.YSensitivity;
  Smooth = TouchpadLook.smooth;
  smoothtime = TouchpadLook.smoothTime;
  InitialiseLook = true;
}

// FpsCamera must be set by now; after pointing it at another camera, call this again to anchor the
// look there.
void FirstPersonController::Reinitialise() { TouchpadLook.Init(get_transform(), *FpsCamera); }

// A sensitivity or smoothing value changed directly on TouchpadLook is overwritten here, so change
// this component's copy instead.
void FirstPersonController::RotateView() {
  TouchpadLook.XSensitivity = XSenstivity;
  TouchpadLook.YSensitivity = YSenstivity;
  TouchpadLook.smooth = Smooth;
  TouchpadLook.smoothTime = smoothtime;
  TouchpadLook.LookRotation(get_transform(), *FpsCamera);
}

}  // namespace trackshot
