/*
 * Checks which element gets pointer events, in what order and with what positions. Listening
 * elements carry a recorder that writes each event as a line of text into a log shared by their
 * world. A test arranges elements, starts the scene and drives fingers, then takes the log and
 * compares it. Taking the log also empties it, so each comparison covers only the events since the
 * last one.
 */
#include "platform/ui/ui_system.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/ui_fixture.hpp"

namespace {

using engine::pointer_event;
using engine::vec2;

// Drops the fraction of each coordinate, so the tests use whole pixel positions.
std::string where(vec2 v) {
  return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y));
}

// Turns every pointer callback into one line of text, so that a single comparison checks the
// receiver, the kind, the order and the positions together.
class pointer_recorder : public engine::behaviour<pointer_recorder>, public engine::pointer_listener {
 public:
  static constexpr std::string_view component_name = "PointerRecorder";
  std::vector<std::string>* log = nullptr;

  void on_pointer_down(const pointer_event& e) override { note("down", e); }
  void on_pointer_up(const pointer_event& e) override { note("up", e); }
  void on_begin_drag(const pointer_event& e) override { note("begin_drag", e); }
  void on_drag(const pointer_event& e) override { note("drag", e); }
  void on_end_drag(const pointer_event& e) override { note("end_drag", e); }
  void on_pointer_click(const pointer_event& e) override { note("click", e); }

 private:
  void note(const char* what, const pointer_event& e) {
    // The log pointer must be set before the first event arrives; listening does this as it adds
    // the component.
    log->push_back(object().name() + " " + what + " #" + std::to_string(e.pointer_id) + " at " + where(e.position) +
                   " d " + where(e.delta) + " from " + where(e.press_position));
  }
};

// A fresh UI whose elements record the pointer events they get.
struct pointer_world {
  engine::game_object& listening(const std::string& name, engine::game_object* parent, ui_test::element_layout layout) {
    engine::game_object& o = ui.element(name, parent, layout);
    o.add_component<pointer_recorder>().log = &log;
    return o;
  }
  // Hands over the lines and leaves an empty log behind.
  std::vector<std::string> take() { return std::exchange(log, {}); }

  ui_test::ui_fixture ui;
  std::vector<std::string> log;
};

// The world is a separate base so that a table test can also build a new one for each case.
class PointerEvents : public ::testing::Test, public pointer_world {};

// Covers 100..300 on both axes while the canvas scale is 1.
const ui_test::element_layout pad_spec{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}};

TEST_F(PointerEvents, PressDragAndReleaseReachTheListener) {
  listening("Pad", nullptr, pad_spec);
  ui.start();

  ui.press(3, {150, 150});
  EXPECT_EQ(take(), std::vector<std::string>{"Pad down #3 at 150,150 d 0,0 from 150,150"});
  // Only 5 pixels from the press, which is too little to start a drag, so nothing is reported.
  ui.move(3, {155, 150});
  EXPECT_EQ(take(), std::vector<std::string>{}) << "below the drag threshold";
  ui.move(3, {170, 150});
  // Crossing the threshold gives begin_drag and the first drag in the same frame. The delta is
  // counted from the last position, 170 - 155 = 15, and not from the press or the last reported
  // event.
  EXPECT_EQ(take(), (std::vector<std::string>{"Pad begin_drag #3 at 170,150 d 15,0 from 150,150",
                                              "Pad drag #3 at 170,150 d 15,0 from 150,150"}));
  ui.move(3, {170, 190});
  EXPECT_EQ(take(), std::vector<std::string>{"Pad drag #3 at 170,190 d 0,40 from 150,150"});
  ui.release(3, {170, 190});
  // The finger is still over the pad, so a click is reported even after a drag, between up and
  // end_drag.
  EXPECT_EQ(take(), (std::vector<std::string>{"Pad up #3 at 170,190 d 0,0 from 150,150",
                                              "Pad click #3 at 170,190 d 0,0 from 150,150",
                                              "Pad end_drag #3 at 170,190 d 0,0 from 150,150"}));
}

TEST_F(PointerEvents, ReleaseAwayGoesToThePressedElementWithoutAClick) {
  listening("Pad", nullptr, pad_spec);
  ui.start();
  ui.press(0, {150, 150});
  ui.move(0, {500, 700});
  // Throws away the drag events, leaving only those of the release to compare.
  take();
  ui.release(0, {500, 700});
  // The pressed element keeps the finger until it is lifted, wherever that happens; only the click
  // needs the release to be over it.
  EXPECT_EQ(take(), (std::vector<std::string>{"Pad up #0 at 500,700 d 0,0 from 150,150",
                                              "Pad end_drag #0 at 500,700 d 0,0 from 150,150"}));
}

TEST_F(PointerEvents, TheTopmostRaycastTargetDecides) {
  struct hit_case {
    const char* name;
    std::function<void(pointer_world&)> arrange;
    vec2 at;
    const char* receiver;  // "" for nobody
  };
  // Covers 200..400, so it shares 200..300 with the pad: (250, 250) lies on both, (150, 150) on
  // the pad alone.
  const ui_test::element_layout over_spec{{0, 0}, {0, 0}, {0, 0}, {200, 200}, {200, 200}};
  const hit_case cases[] = {
      {"the later sibling covers the earlier",
       [&](pointer_world& t) { t.listening("Over", nullptr, over_spec); }, {250, 250}, "Over"},
      {"outside the cover the element below is hit",
       [&](pointer_world& t) { t.listening("Over", nullptr, over_spec); }, {150, 150}, "Pad"},
      {"a cover without a listener blocks",
       [&](pointer_world& t) { t.ui.element("Over", nullptr, over_spec); }, {250, 250}, ""},
      {"a cover that is no raycast target lets the hit through",
       [&](pointer_world& t) {
         t.ui.element("Over", nullptr, over_spec).get_component<engine::image>()->set_raycast_target(false);
       }, {250, 250}, "Pad"},
      {"an inactive cover lets the hit through",
       [&](pointer_world& t) { t.listening("Over", nullptr, over_spec).set_active(false); }, {250, 250}, "Pad"},
      {"a child without a listener passes the events to its listening parent",
       [&](pointer_world& t) {
         // The icon covers 110..160 and is hit first, but it has no listener, so its parent gets
         // the events.
         t.ui.element("Icon", t.ui.s.find("/Canvas/Pad"), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}});
       }, {120, 120}, "Pad"},
      {"a canvas with a higher sorting order lies on top",
       [&](pointer_world& t) {
         engine::game_object& top = t.ui.s.create_object("Overlay");
         top.add_component<engine::canvas>().sorting_order = 5;
         t.listening("Popup", &top, over_spec);
         // A later sibling in the first canvas is still below the overlay.
         t.listening("Over", nullptr, over_spec);
         // Puts the first canvas after the overlay in the scene, so the hierarchy order alone
         // would favour it and only the sorting order can let the popup win.
         t.ui.s.find("/Canvas")->get_transform().set_sibling_index(1);
       }, {250, 250}, "Popup"},
      {"an inactive canvas takes no hits",
       [&](pointer_world& t) { t.ui.canvas_object->set_active(false); }, {150, 150}, ""},
  };
  for (const auto& c : cases) {
    // Each case gets its own scene and log, so covers from one case can't affect the next.
    pointer_world t;
    t.listening("Pad", nullptr, pad_spec);
    c.arrange(t);
    t.ui.start();
    t.ui.tap(c.at);
    const std::vector<std::string> got = t.take();
    if (std::string(c.receiver).empty()) {
      EXPECT_TRUE(got.empty()) << c.name << ": " << (got.empty() ? "" : got.front());
    } else {
      ASSERT_EQ(got.size(), 3u) << c.name;  // down, up, click
      // Each line begins with the receiver's name, and searching backwards from position 0 matches
      // only at the start of the line.
      for (const auto& line : got) EXPECT_EQ(line.rfind(c.receiver, 0), 0u) << c.name << ": " << line;
    }
  }
}

TEST_F(PointerEvents, TwoFingersPressTwoElementsAtOnce) {
  listening("Left", nullptr, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300}});
  listening("Right", nullptr, {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {300, 300}});
  ui.start();
  // Both touches are injected before a single frame runs. The press helper would run a frame for
  // each finger, and they would not go down together.
  ui.input.inject_touch(0, engine::touch_phase::began, {100, 100});
  ui.input.inject_touch(1, engine::touch_phase::began, {600, 100});
  ui.step();
  EXPECT_EQ(take(), (std::vector<std::string>{"Left down #0 at 100,100 d 0,0 from 100,100",
                                              "Right down #1 at 600,100 d 0,0 from 600,100"}));
  ui.release(1, {600, 100});
  EXPECT_EQ(take(), (std::vector<std::string>{"Right up #1 at 600,100 d 0,0 from 600,100",
                                              "Right click #1 at 600,100 d 0,0 from 600,100"}));
  ui.release(0, {100, 100});
  // Releasing the other finger has not disturbed this one: it still gets its up and its click.
  EXPECT_EQ(take().size(), 2u);
}

TEST_F(PointerEvents, TouchesFollowTheScreenScale) {
  listening("Pad", nullptr, pad_spec);
  ui.input.set_screen_size(1440, 2560);
  ui.start();
  // At scale 2 the pad starts at 200, so this point, which would hit it unscaled, now misses. The
  // next tap at 550 is the opposite case and hits only because the pad has grown.
  ui.tap({150, 150});
  EXPECT_TRUE(take().empty()) << "the pad now covers 200..600";
  ui.tap({550, 550});
  EXPECT_EQ(take().size(), 3u);
}

}  // namespace
