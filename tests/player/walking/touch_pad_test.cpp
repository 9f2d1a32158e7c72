/*
 * Drives a touch pad with simulated fingers and checks that holding it fires and that finger
 * movement turns into drag and look input. Touch positions go through the scene's input state,
 * while press and release also call the pad's pointer handlers directly. A stepped frame then
 * carries the movement to the pad's TouchDistance and on to the look controller's LookAxis.
 */
#include <gtest/gtest.h>

#include "platform/input/input_state.hpp"
#include "player/walking/TouchPad.hpp"
#include "player/walking/TouchPadController.hpp"
#include "player_world.hpp"

namespace {

using engine::touch_phase;
using engine::vec2;
using player_test::PlayerWorld;
using player_test::world_options;

struct TouchPadTest : ::testing::Test {
  std::unique_ptr<PlayerWorld> w;
  trackshot::TouchPad* pad = nullptr;
  trackshot::TouchPadController* feed = nullptr;

  void SetUp() override {
    world_options o;
    // Runs while the world is still being constructed, when w is null, so it only stores the two
    // pointers. The links that need w->look are made after make_unique returns.
    o.furnish = [&](engine::scene& s, engine::game_object&) {
      auto& pad_object = s.create_object("LookPad");
      pad = &pad_object.add_component<trackshot::TouchPad>();
      feed = &pad_object.add_component<trackshot::TouchPadController>();
    };
    w = std::make_unique<PlayerWorld>(o);
    feed->FirstPersonControllerScript = w->look;
    feed->TouchPadScript = pad;
  }
  engine::input_state& input() { return engine::input_state::of(*w->scene); }
  void press(int finger, vec2 at) {
    input().inject_touch(finger, touch_phase::began, at);
    // The frame runs before the pointer event, so the touch is already in the input state when the
    // pad learns which finger holds it.
    w->step();
    engine::pointer_event e;
    e.pointer_id = finger;
    e.position = at;
    e.press_position = at;
    pad->on_pointer_down(e);
  }
  void release(int finger, vec2 at) {
    input().inject_touch(finger, touch_phase::ended, at);
    w->step();
    engine::pointer_event e;
    e.pointer_id = finger;
    e.position = at;
    pad->on_pointer_up(e);
  }
  void move(int finger, vec2 to) {
    input().inject_touch(finger, touch_phase::moved, to);
    w->step();
  }
};

TEST_F(TouchPadTest, PressingFiresAndReleasingStopsEvenWithoutADrag) {
  press(0, {300, 400});
  EXPECT_TRUE(w->player->shootnow);
  EXPECT_TRUE(pad->Hold);
  release(0, {300, 400});
  EXPECT_FALSE(w->player->shootnow);
  EXPECT_FALSE(pad->Hold);
}

TEST_F(TouchPadTest, ANotHeldPadReportsNoDrag) {
  w->step(3);
  EXPECT_EQ(pad->TouchDistance, (vec2{0, 0}));
  EXPECT_EQ(w->look->TouchpadLook.LookAxis, (vec2{0, 0}));
}

TEST_F(TouchPadTest, TheHeldFingersMovementIsTheFramesDragAndFeedsTheLook) {
  press(0, {300, 400});
  move(0, {310, 403});
  EXPECT_EQ(pad->TouchDistance, (vec2{10, 3}));
  EXPECT_EQ(w->look->TouchpadLook.LookAxis, (vec2{10, 3}));
  w->step();
  EXPECT_EQ(pad->TouchDistance, (vec2{0, 0})) << "a finger at rest drags nothing";
  // Drag is measured from the previous frame, not from the press: 305 - 310 = -5, whereas the
  // press at 300 would give +5.
  move(0, {305, 403});
  EXPECT_EQ(pad->TouchDistance, (vec2{-5, 0}));
  release(0, {305, 403});
  w->step();
  EXPECT_EQ(pad->TouchDistance, (vec2{0, 0}));
}

TEST_F(TouchPadTest, APointerIdThatIndexesNoTouchFallsBackToTheMouse) {
  // Pointer 3 pressed the pad, but no touch is down: index 3 is outside the touch list.
  input().set_mouse_position({100, 100});
  w->step();
  engine::pointer_event e;
  e.pointer_id = 3;
  e.position = {100, 100};
  pad->on_pointer_down(e);
  input().set_mouse_position({120, 100});
  w->step();
  // The mouse moved from x 100 to 120 between the two frames, hence 20.
  EXPECT_EQ(pad->TouchDistance, (vec2{20, 0}));
}

}  // namespace
