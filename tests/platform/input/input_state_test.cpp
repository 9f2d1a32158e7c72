/*
 * Checks how raw touch, mouse, key and motion events turn into the per-frame state that a game
 * polls. Events wait in a queue until begin_frame applies them, so the tests inject first, step a
 * frame, then read. When a press and its release arrive together, the release is held over to the
 * following frame, so that both edges can be seen. Touch and mouse can also stand in for each
 * other, and the last test checks which input_state a scene uses and that a scene steps the one it
 * owns.
 */
#include "platform/input/input_state.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/diag/log.hpp"
#include "platform/scene/scene.hpp"

using engine::input_state;
using engine::touch_phase;
using engine::vec2;

namespace {

// Each test gets a fresh input_state with no window or scene behind it, so time moves only when
// the test calls frame().
struct Input : ::testing::Test {
  input_state in;
  void frame() { in.begin_frame(); }
};

}  // namespace

// Follows one finger through its whole life. The frame in which it ends still lists the touch, so
// a game can react to the lift, and the frame after drops it.
TEST_F(Input, TouchBeginsMovesAndEndsAcrossFramesWithDeltas) {
  in.inject_touch(7, touch_phase::began, {100, 200});
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.get_touch(0).finger_id, 7);
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::began);
  EXPECT_EQ(in.get_touch(0).delta, vec2(0, 0));

  // With no new event, a touch that began turns stationary by itself.
  frame();
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::stationary);

  // Two moves within one frame add up to one delta from where the frame started.
  in.inject_touch(7, touch_phase::moved, {110, 205});
  // From (100, 200) the steps are (10, 5) and (20, -15), which add up to (30, -10).
  in.inject_touch(7, touch_phase::moved, {130, 190});
  frame();
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::moved);
  EXPECT_EQ(in.get_touch(0).position, vec2(130, 190));
  EXPECT_EQ(in.get_touch(0).delta, vec2(30, -10));

  in.inject_touch(7, touch_phase::ended, {135, 190});
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::ended);
  EXPECT_EQ(in.get_touch(0).delta, vec2(5, 0));

  frame();
  EXPECT_EQ(in.touch_count(), 0);
}

// An index is only a position in the current list: when finger 3 goes, finger 9 moves from index 1
// to index 0. Code that follows a finger over several frames must compare finger_id.
TEST_F(Input, TouchesKeepTheOrderInWhichTheyBeganAndCloseUpWhenOneEnds) {
  in.inject_touch(3, touch_phase::began, {1, 1});
  in.inject_touch(9, touch_phase::began, {2, 2});
  frame();
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.get_touch(0).finger_id, 3);
  EXPECT_EQ(in.get_touch(1).finger_id, 9);

  // A canceled touch stays listed for one frame, just as an ended one does.
  in.inject_touch(3, touch_phase::canceled, {1, 1});
  frame();
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::canceled);
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.get_touch(0).finger_id, 9);
  EXPECT_THROW((void)in.get_touch(1), std::out_of_range);
  EXPECT_THROW((void)in.get_touch(-1), std::out_of_range);
}

// The first frame reports where the finger landed, (50, 50), not where it went. The second joins
// the move and the end into one ended touch with delta 60 - 50 = 10.
TEST_F(Input, ATapShorterThanAFrameIsSeenAsBeganThenEnded) {
  in.inject_touch(1, touch_phase::began, {50, 50});
  in.inject_touch(1, touch_phase::moved, {60, 50});
  in.inject_touch(1, touch_phase::ended, {60, 50});
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::began);
  EXPECT_EQ(in.get_touch(0).position, vec2(50, 50));
  frame();  // the move and the end wait one frame, and the move's delta is kept
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::ended);
  EXPECT_EQ(in.get_touch(0).delta, vec2(10, 0));
  frame();
  EXPECT_EQ(in.touch_count(), 0);
}

// A bad event throws at the inject call, not later in begin_frame, so the caller that sent it is
// the one that hears of it.
TEST_F(Input, TouchEventsOutOfOrderAreRefusedWithTheFingerNamed) {
  try {
    in.inject_touch(4, touch_phase::moved, {0, 0});
    FAIL() << "a move of a finger that is not down was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("touch 4 moved"), std::string::npos) << e.what();
  }
  in.inject_touch(4, touch_phase::began, {0, 0});
  // The check counts events still in the queue: the first press has not reached a frame yet, but a
  // second is already refused. It is refused again once the press has been applied.
  EXPECT_THROW(in.inject_touch(4, touch_phase::began, {0, 0}), std::invalid_argument);
  frame();
  EXPECT_THROW(in.inject_touch(4, touch_phase::began, {0, 0}), std::invalid_argument);
  in.inject_touch(4, touch_phase::ended, {0, 0});
  EXPECT_THROW(in.inject_touch(4, touch_phase::ended, {0, 0}), std::invalid_argument);
  // Accepted because the queued end has already lifted the finger as far as the order check goes.
  // The end and the new press then show in separate frames.
  in.inject_touch(4, touch_phase::began, {5, 5});  // a new press of the same finger, queued behind
  frame();
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::ended);
  frame();
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::began);
  EXPECT_EQ(in.get_touch(0).position, vec2(5, 5));
}

// Buttons 0 to 2 are valid, and the numbers on either side of that range throw. Each pass ends
// with its button up and the edge flags cleared, so the next starts from rest.
TEST_F(Input, MouseButtonsAreDownAndUpForExactlyOneFrame) {
  struct row {
    int button;
  };
  for (row r : {row{0}, row{1}, row{2}}) {
    SCOPED_TRACE(r.button);
    in.set_mouse_button(r.button, true);
    EXPECT_FALSE(in.mouse_button(r.button)) << "events wait for the frame";
    frame();
    EXPECT_TRUE(in.mouse_button(r.button));
    EXPECT_TRUE(in.mouse_button_down(r.button));
    frame();
    EXPECT_TRUE(in.mouse_button(r.button));
    EXPECT_FALSE(in.mouse_button_down(r.button));
    in.set_mouse_button(r.button, false);
    frame();
    EXPECT_FALSE(in.mouse_button(r.button));
    EXPECT_TRUE(in.mouse_button_up(r.button));
    frame();
    EXPECT_FALSE(in.mouse_button_up(r.button));
  }
  EXPECT_THROW(in.set_mouse_button(3, true), std::out_of_range);
  EXPECT_THROW((void)in.mouse_button_down(-1), std::out_of_range);
}

// If both events were applied at once, the button would end the frame up and a game polling it
// could miss the click. The release therefore waits for the second frame.
TEST_F(Input, AClickWithinOneFrameGivesDownThenUpOnTheNext) {
  in.set_mouse_button(0, true);
  in.set_mouse_button(0, false);
  frame();
  EXPECT_TRUE(in.mouse_button_down(0));
  EXPECT_FALSE(in.mouse_button_up(0));
  frame();
  EXPECT_FALSE(in.mouse_button_down(0));
  EXPECT_TRUE(in.mouse_button_up(0));
  frame();
  EXPECT_FALSE(in.mouse_button(0));
  EXPECT_FALSE(in.mouse_button_up(0));
}

TEST_F(Input, KeysAreDownAndUpForExactlyOneFrameByCaseInsensitiveName) {
  for (const char* name : {"space", "a", "escape", "left shift", "f3"}) {
    SCOPED_TRACE(name);
    in.set_key(name, true);
    frame();
    EXPECT_TRUE(in.key(name));
    EXPECT_TRUE(in.key_down(name));
    EXPECT_TRUE(in.any_key_down());
    in.set_key(name, true);  // auto-repeat reports change nothing
    frame();
    EXPECT_TRUE(in.key(name));
    EXPECT_FALSE(in.key_down(name));
    in.set_key(name, false);
    frame();
    EXPECT_FALSE(in.key(name));
    EXPECT_TRUE(in.key_up(name));
    frame();
    EXPECT_FALSE(in.key_up(name));
  }
  // Two spellings name one key here: the release matches the press despite the capital, and,
  // arriving in the same frame, it is held over like a quick click.
  in.set_key("Escape", true);
  in.set_key("escape", false);
  frame();
  EXPECT_TRUE(in.key_down("ESCAPE"));
  frame();
  EXPECT_TRUE(in.key_up("escape"));
  EXPECT_THROW(in.set_key("", true), std::invalid_argument);
}

TEST_F(Input, MouseAxesComeFromMotionOrElseFromThePointerMoving) {
  // Motion within a frame is summed before scaling: 4 + 6 = 10 across and -2 + 0 = -2 along y.
  in.add_mouse_motion({4, -2});
  in.add_mouse_motion({6, 0});
  frame();
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 10 * input_state::default_mouse_sensitivity);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -2 * input_state::default_mouse_sensitivity);
  frame();
  EXPECT_EQ(in.axis("Mouse X"), 0) << "motion lasts one frame";

  // A sensitivity of 1 makes the axes read in plain pixels. The first position only sets a
  // starting point; the second gives 130 - 100 = 30 and 80 - 100 = -20.
  in.set_mouse_sensitivity(1);
  in.set_mouse_position({100, 100});
  frame();
  in.set_mouse_position({130, 80});
  frame();
  EXPECT_EQ(in.mouse_position(), vec2(130, 80));
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 30);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -20);

  // Relative motion from a locked cursor wins over the position it reports alongside.
  in.set_mouse_position({0, 0});
  // The jump from (130, 80) to (0, 0) alone would read as -130, so a result of 1 shows that the
  // position change was left out, not added.
  in.add_mouse_motion({1, 1});
  frame();
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 1);
}

TEST_F(Input, KeyAxesAndUnknownAxisNames) {
  in.set_key("d", true);
  in.set_key("up", true);
  frame();
  EXPECT_EQ(in.axis("Horizontal"), 1);
  EXPECT_EQ(in.axis("Vertical"), 1);
  // "d" is still held, so the two directions cancel: 1 - 1 = 0.
  in.set_key("a", true);
  frame();
  EXPECT_EQ(in.axis("Horizontal"), 0);

  (void)engine::log::take_since_last_read();  // drops what came before
  // An unknown axis reads as zero instead of throwing. It is read twice because a game may poll it
  // each frame, and the log should get one note, not one per read.
  EXPECT_EQ(in.axis("Jump Axis"), 0);
  EXPECT_EQ(in.axis("Jump Axis"), 0);
  int notes = 0;
  for (const auto& line : engine::log::take_since_last_read())
    if (line.text.find("'Jump Axis'") != std::string::npos) ++notes;
  EXPECT_EQ(notes, 1);
}

// Drives the mouse alone and reads the touches it makes. The simulated finger has id 0, and it
// appears beside the ordinary mouse state instead of replacing it.
TEST_F(Input, MouseAsTouchTurnsLeftPressDragReleaseIntoTouchZero) {
  in.set_mouse_as_touch(true);
  in.set_mouse_position({10, 20});
  in.set_mouse_button(0, true);
  frame();
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.get_touch(0).finger_id, 0);
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::began);
  EXPECT_EQ(in.get_touch(0).position, vec2(10, 20));
  EXPECT_TRUE(in.mouse_button_down(0)) << "the mouse still clicks";

  frame();
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::stationary);

  // From (10, 20) to (25, 40) is a delta of (15, 20).
  in.set_mouse_position({25, 40});
  frame();
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::moved);
  EXPECT_EQ(in.get_touch(0).delta, vec2(15, 20));

  // A move and a release in the same frame give one ended touch that already carries the new
  // position.
  in.set_mouse_position({30, 40});
  in.set_mouse_button(0, false);
  frame();
  EXPECT_EQ(in.get_touch(0).phase, touch_phase::ended);
  EXPECT_EQ(in.get_touch(0).position, vec2(30, 40));
  frame();
  EXPECT_EQ(in.touch_count(), 0);

  in.set_mouse_button(1, true);
  frame();
  EXPECT_EQ(in.touch_count(), 0) << "only the left button stands for a finger";
}

// Standing in for a finger is off unless asked for.
TEST_F(Input, WithoutMouseAsTouchTheMouseMakesNoTouch) {
  in.set_mouse_button(0, true);
  frame();
  EXPECT_EQ(in.touch_count(), 0);
}

// Relies on touch driving the mouse by default, as nothing here switches it on. The finger that
// came first holds the pointer until it lifts.
TEST_F(Input, TheFirstFingerDrivesTheMouseLikeAPhone) {
  in.set_mouse_sensitivity(1);
  in.inject_touch(5, touch_phase::began, {200, 300});
  frame();
  EXPECT_TRUE(in.mouse_button_down(0));
  EXPECT_EQ(in.mouse_position(), vec2(200, 300));

  // Had finger 6 taken over, the pointer would read (10, 10). It follows finger 5 instead, by 220
  // - 200 = 20 and 290 - 300 = -10.
  in.inject_touch(6, touch_phase::began, {10, 10});  // a second finger does not take over
  in.inject_touch(5, touch_phase::moved, {220, 290});
  frame();
  EXPECT_EQ(in.mouse_position(), vec2(220, 290));
  EXPECT_FLOAT_EQ(in.axis("Mouse X"), 20);
  EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -10);

  // Finger 6 is still down at this point, yet the button goes up: a remaining finger does not
  // inherit the mouse.
  in.inject_touch(5, touch_phase::ended, {220, 290});
  frame();
  EXPECT_TRUE(in.mouse_button_up(0));
  EXPECT_FALSE(in.mouse_button(0));

  // Switched off while the button is up, so no press is left hanging. Finger 8 then lands without
  // clicking.
  in.set_touch_as_mouse(false);
  in.inject_touch(6, touch_phase::ended, {10, 10});
  in.inject_touch(8, touch_phase::began, {1, 1});
  frame();
  EXPECT_FALSE(in.mouse_button_down(0));
}

// Size and cursor lock are settings, not events, so they take effect at once with no frame()
// between.
TEST_F(Input, ScreenSizeAndCursorLock) {
  EXPECT_EQ(in.screen_size(), vec2(720, 1280));
  in.set_screen_size(1080, 1920);
  EXPECT_EQ(in.screen_width(), 1080);
  EXPECT_EQ(in.screen_height(), 1920);
  // One bad side refuses the pair, so the height of 100 is not taken either.
  EXPECT_THROW(in.set_screen_size(0, 100), std::invalid_argument);
  EXPECT_EQ(in.screen_size(), vec2(1080, 1920)) << "a refused size changes nothing";
  EXPECT_FALSE(in.cursor_locked());
  in.set_cursor_locked(true);
  EXPECT_TRUE(in.cursor_locked());
}

// A scene given an input service hands back that same object. A scene without one keeps its own,
// and repeated calls return the same instance, so a reference to it can be held while the scene
// lives.
TEST(InputOfScene, UsesTheAppServiceOrElseOneOwnedByTheSceneThatAppliesEachFrame) {
  input_state app;
  engine::scene_services services;
  services.input = &app;
  engine::scene with_app(services);
  EXPECT_EQ(&input_state::of(with_app), &app);

  engine::scene fixture;
  input_state& own = input_state::of(fixture);
  EXPECT_EQ(&input_state::of(fixture), &own);
  own.set_key("space", true);
  // Nothing here calls begin_frame: run_frame applies the queued key itself, and the second
  // run_frame ends the one-frame edge.
  fixture.run_frame(1.0f / 60);
  EXPECT_TRUE(own.key_down("space"));
  fixture.run_frame(1.0f / 60);
  EXPECT_FALSE(own.key_down("space"));
}
