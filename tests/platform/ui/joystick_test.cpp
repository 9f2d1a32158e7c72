/*
 * Checks an on-screen stick by driving it with injected touches inside a running scene. Each test
 * builds a fresh stick, starts its UI and then presses, moves or hides it. The press, move and
 * release helpers each run a frame, so the axes and the handle can be read right after the call.
 * The pad is 200 units wide, so at the fixture's default screen a finger 100 pixels from the
 * centre gives a full axis value.
 */
#include "platform/ui/joystick.hpp"

#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.hpp"

namespace {

using engine::vec2;

struct stick {
  stick() {
    // Anchored at the canvas corner with a centred pivot, the pad covers 100..300 on both axes
    // around (200, 200).
    pad = &ui.element("Stick", nullptr, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {200, 200}});
    handle = &ui.element("Handle", pad, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    js = &pad->add_component<engine::joystick>();
    js->handle = handle->get_component<engine::rect_layout>();
  }
  [[nodiscard]] vec2 handle_offset() const {
    // The pad's centre is subtracted as a constant, so this holds only while the canvas scale is
    // 1.
    return ui_test::ui_fixture::screen_rect(*handle).center() - vec2(200, 200);
  }
  ui_test::ui_fixture ui;
  engine::game_object* pad;
  engine::game_object* handle;
  engine::joystick* js;
};

TEST(Joystick, AxesFollowTheFingerWithinTheRadius) {
  struct axis_case {
    const char* name;
    vec2 finger;
    vec2 axes;
    float dead_zone = 0;
    engine::joystick_axes options = engine::joystick_axes::both;
    float handle_range = 1;
  };
  const float d = 0.70710678f;
  const axis_case cases[] = {
      {"centre", {200, 200}, {0, 0}},
      {"half right", {250, 200}, {0.5f, 0}},
      {"full right", {300, 200}, {1, 0}},
      {"full down", {200, 100}, {0, -1}},
      {"past the rim is clamped to one", {500, 200}, {1, 0}},
      {"diagonal past the rim keeps the direction", {400, 400}, {d, d}},
      {"inside the dead zone", {210, 200}, {0, 0}, 0.2f},
      {"outside the dead zone", {250, 200}, {0.5f, 0}, 0.2f},
      {"horizontal only", {250, 250}, {0.5f, 0}, 0, engine::joystick_axes::horizontal},
      {"vertical only", {250, 250}, {0, 0.5f}, 0, engine::joystick_axes::vertical},
      {"short handle range", {300, 200}, {1, 0}, 0, engine::joystick_axes::both, 0.5f},
  };
  for (const auto& c : cases) {
    stick t;
    t.js->dead_zone = c.dead_zone;
    t.js->axis_options = c.options;
    t.js->handle_range = c.handle_range;
    t.ui.start();
    t.ui.press(0, {200, 200});
    t.ui.move(0, c.finger);
    EXPECT_NEAR(t.js->horizontal(), c.axes.x, 1e-4f) << c.name;
    EXPECT_NEAR(t.js->vertical(), c.axes.y, 1e-4f) << c.name;
    const vec2 offset = t.handle_offset();
    // The handle follows the filtered axes, not the raw finger: full right with a handle range of
    // 0.5 gives 1 * 100 * 0.5 = 50 pixels.
    EXPECT_NEAR(offset.x, c.axes.x * 100 * c.handle_range, 1e-3f) << c.name << " handle";
    EXPECT_NEAR(offset.y, c.axes.y * 100 * c.handle_range, 1e-3f) << c.name << " handle";
    t.ui.release(0, c.finger);
    EXPECT_EQ(t.js->direction(), vec2(0, 0)) << c.name << " released";
    EXPECT_EQ(t.handle_offset(), vec2(0, 0)) << c.name << " released";
  }
}

TEST(Joystick, ASecondFingerDoesNotTakeTheStickOver) {
  stick t;
  t.ui.start();
  t.ui.press(0, {250, 200});
  // This point lies on the pad too and would give (0, -0.5) if the second finger were followed.
  t.ui.press(1, {200, 150});
  EXPECT_NEAR(t.js->horizontal(), 0.5f, 1e-4f);
  t.ui.release(1, {200, 150});
  EXPECT_TRUE(t.js->held());
  t.ui.move(0, {200, 300});
  EXPECT_NEAR(t.js->vertical(), 1, 1e-4f);
}

TEST(Joystick, HidingTheStickReleasesIt) {
  stick t;
  t.ui.start();
  t.ui.press(0, {300, 200});
  t.pad->set_active(false);
  // No frame runs after the pad is hidden, so the release has to happen inside set_active itself.
  EXPECT_FALSE(t.js->held());
  EXPECT_EQ(t.js->direction(), vec2(0, 0));
}

}  // namespace
