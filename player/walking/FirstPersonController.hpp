#pragma once
// Owns the first-person look and the camera it tilts. The runner applies the look once per
// physics step while the player waits at a stop point; stop points re-anchor it.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/JumpingClass.hpp"
#include "player/walking/Speed.hpp"
#include "player/walking/TouchPadLook.hpp"
#include "player/walking/WalkRunSounds.hpp"

namespace engine {
template <class T>
class operations;
}

namespace trackshot {

class FirstPersonController : public engine::behaviour<FirstPersonController> {
 public:
  static constexpr std::string_view component_name = "FirstPersonController";
  // The first one created wins.
  static inline engine::Ref<FirstPersonController> instance;

  // Receives the pitch; other views (the mounted gun) point it at their own camera.
  engine::Ref<engine::transform> FpsCamera;
  TouchPadLook TouchpadLook;
  Speed Speeds;
  WalkRunSounds WalkAndRunSounds;
  JumpingClass Jump;
  // The look settings captured when created and written back at every look step.
  float XSenstivity = 0;
  float YSenstivity = 0;
  bool Smooth = false;
  float smoothtime = 0;
  bool InitialiseLook = false;
  bool GroundCheck = true;
  float Timer = 1000;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<FirstPersonController>& ops);
  void on_created() override;
  void on_first_frame() override;

  void DefaultLook();
  // Anchors the look to the current view of the body and the camera.
  void Reinitialise();
  // One look step, with the settings captured when created.
  void RotateView();

 private:
  float rotation = 0;
  bool jump = false;
  bool prevGrounded = false;
  float weapReadyTime = 0;
  bool weapReady = true;
  bool CanPlayJumpSounds = false;
  bool CheckjumpLanding = false;
};

}  // namespace trackshot
