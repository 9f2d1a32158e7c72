#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/TouchPadLook.hpp"

namespace {

using engine::vec2;
using engine::vec3;

// Signed degrees in (-180, 180] of an angle read back in [0, 360).
float signed_degrees(float a) { return a > 180 ? a - 360 : a; }

struct LookTest : ::testing::Test {
  engine::scene s;
  engine::transform* body = nullptr;
  engine::transform* cam = nullptr;
  trackshot::TouchPadLook look;

  void SetUp() override {
    auto& b = s.create_object("Body");
    auto& c = s.create_object("Camera", &b);
    body = &b.get_transform();
    cam = &c.get_transform();
    s.start();
    look.lockCursor = false;
    look.Init(*body, *cam);
  }
  void step(vec2 drag) {
    look.LookAxis = drag;
    look.LookRotation(*body, *cam);
  }
  [[nodiscard]] float yaw() const { return signed_degrees(body->local_euler_angles().y); }
  [[nodiscard]] float pitch() const { return signed_degrees(cam->local_euler_angles().x); }
};

TEST_F(LookTest, ADragTurnsBodyAndTiltsCameraBySensitivityDegreesPerPixel) {
  struct Case {
    vec2 drag;
    float sensitivity;
    float yaw, pitch;
  };
  // Dragging right turns right; dragging up tilts the view up (a negative pitch angle).
  const std::vector<Case> cases = {
      {{10, 0}, 2, 20, 0}, {{-5, 0}, 2, -10, 0}, {{0, 5}, 2, 0, -10}, {{0, -4}, 0.5f, 0, 2}, {{3, 3}, 1, 3, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drag " << c.drag.x << "," << c.drag.y);
    body->set_local_rotation(engine::identity_rotation());
    cam->set_local_rotation(engine::identity_rotation());
    look.Init(*body, *cam);
    look.XSensitivity = look.YSensitivity = c.sensitivity;
    step(c.drag);
    EXPECT_NEAR(yaw(), c.yaw, 1e-3f);
    EXPECT_NEAR(pitch(), c.pitch, 1e-3f);
    // Yaw goes to the body only, pitch to the camera only.
    EXPECT_NEAR(signed_degrees(body->local_euler_angles().x), 0, 1e-3f);
    EXPECT_NEAR(signed_degrees(cam->local_euler_angles().y), 0, 1e-3f);
  }
}

TEST_F(LookTest, PitchStopsAtTheClampWhileYawHasNoLimit) {
  look.MinimumX = -60;
  look.MaximumX = 30;
  for (int i = 0; i < 20; ++i) step({0, 10});  // far up
  EXPECT_NEAR(pitch(), -60, 1e-2f);
  for (int i = 0; i < 20; ++i) step({0, -10});  // far down
  EXPECT_NEAR(pitch(), 30, 1e-2f);
  // One step back up leaves the clamp at once: the target did not run past it.
  step({0, 5});
  EXPECT_NEAR(pitch(), 20, 1e-2f);

  for (int i = 0; i < 25; ++i) step({10, 0});  // 500 degrees of yaw
  EXPECT_NEAR(body->local_euler_angles().y, 140, 1e-2f);
}

TEST_F(LookTest, WithoutTheClampPitchGoesPastTheLimits) {
  look.clampVerticalRotation = false;
  look.MaximumX = 30;
  for (int i = 0; i < 5; ++i) step({0, -5});
  EXPECT_NEAR(pitch(), 50, 1e-2f);
}

TEST_F(LookTest, ReanchoringKeepsTheCurrentViewInsteadOfSnappingBack) {
  step({10, 5});
  // The walk turned the body and a tween levelled the camera meanwhile.
  body->set_local_rotation(engine::euler(0, 75, 0));
  cam->set_local_rotation(engine::identity_rotation());
  step({0, 0});
  EXPECT_NEAR(yaw(), 20, 1e-3f) << "without Init the old target comes back";

  body->set_local_rotation(engine::euler(0, 75, 0));
  cam->set_local_rotation(engine::identity_rotation());
  look.Init(*body, *cam);
  step({0, 0});
  EXPECT_NEAR(yaw(), 75, 1e-3f);
  EXPECT_NEAR(pitch(), 0, 1e-3f);
  step({1, 0});
  EXPECT_NEAR(yaw(), 77, 1e-3f);
}

TEST_F(LookTest, SmoothingClosesAFractionOfTheGapPerStep) {
  look.smooth = true;
  look.smoothTime = 5;
  // Outside a physics step the elapsed time is the frame's.
  s.run_frame(0.02f);
  step({10, 0});
  // 5 per second over 0.02 s: a tenth of the 20-degree gap.
  EXPECT_NEAR(yaw(), 2, 1e-2f);
  step({0, 0});
  EXPECT_NEAR(yaw(), 3.8f, 1e-2f);
}

TEST(LookClampTest, ClampKeepsYawAndRollParts) {
  trackshot::TouchPadLook look;
  look.MinimumX = -10;
  look.MaximumX = 10;
  const engine::quat q = glm::normalize(look.ClampRotationAroundXAxis(engine::euler(40, 0, 0)));
  EXPECT_NEAR(engine::to_euler(q).x, 10, 1e-3f);
  const engine::quat inside = glm::normalize(look.ClampRotationAroundXAxis(engine::euler(5, 0, 0)));
  EXPECT_NEAR(engine::to_euler(inside).x, 5, 1e-3f);
}

TEST(CursorLockTest, EscapeUnlocksAndAPrimaryClickLocksAgain) {
  engine::scene s;
  s.start();
  engine::input_state& input = engine::input_state::of(s);
  trackshot::TouchPadLook look;

  look.UpdateCursorLock(input);
  EXPECT_TRUE(input.cursor_locked());

  input.set_key("escape", true);
  s.run_frame(0.02f);
  input.set_key("escape", false);
  s.run_frame(0.02f);
  look.UpdateCursorLock(input);
  EXPECT_FALSE(look.m_cursorIsLocked);
  EXPECT_FALSE(input.cursor_locked());

  input.set_mouse_button(0, true);
  s.run_frame(0.02f);
  look.UpdateCursorLock(input);
  EXPECT_FALSE(input.cursor_locked()) << "locks on release, not on press";
  input.set_mouse_button(0, false);
  s.run_frame(0.02f);
  look.UpdateCursorLock(input);
  EXPECT_TRUE(input.cursor_locked());

  // Turned off, the lock lets go of the cursor and clicks no longer take it.
  look.SetCursorLock(false, input);
  EXPECT_FALSE(input.cursor_locked());
  input.set_mouse_button(0, true);
  s.run_frame(0.02f);
  input.set_mouse_button(0, false);
  s.run_frame(0.02f);
  look.UpdateCursorLock(input);
  EXPECT_FALSE(input.cursor_locked());
}

}  // namespace
