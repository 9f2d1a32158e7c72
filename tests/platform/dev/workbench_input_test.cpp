// Which window events the workbench keeps from the game: in an offscreen window, events are put
// into the window's own queue and polled as a frame would poll them.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/automation.hpp"
#include "platform/app/game_window.hpp"
#include "platform/data/test_components.hpp"
#include "platform/dev/workbench.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/key_store.hpp"

namespace {

using nlohmann::json;

// Fixture that wires a scene runner, an automation driver and a workbench around one offscreen
// window. The members are declared in dependency order, because C++ destroys them in reverse: the
// workbench goes first, while the driver its callback uses and the window it was given still
// exist.
class WorkbenchInput : public ::testing::Test {
 protected:
  // A FAIL, skip or failed ASSERT in here keeps the test body from running, so the tests use the
  // pointers without checking them.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);  // an explicit driver (x11 under Xvfb) stays
    std::string error;
    window_ = engine::game_window::open(720, 1280, &error);
    // With TRACKSHOT_REQUIRE_GL set, a missing window is a failure; without it, control reaches
    // the next line and the test is skipped.
    if (!window_ && std::getenv("TRACKSHOT_REQUIRE_GL")) FAIL() << "cannot open the window: " << error;
    if (!window_) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
    engine::scene_services services;
    services.keys = &keys_;
    services.input = &input_;
    runner_ = std::make_unique<engine::scene_runner>(
        registry_, services,
        engine::scene_runner::settings{std::string(TRACKSHOT_SOURCE_DIR) + "/tests/fixtures/fields.scene.json"});
    ASSERT_TRUE(runner_->load().empty());
    driver_ = std::make_unique<engine::automation>(*runner_);
    tool_ = std::make_unique<engine::workbench>([this](std::string_view l) { return driver_->run_line(l); }, false,
                                                window_.get());
    // Registers the commands on the driver, which is what lets state() ask for "workbench". The
    // scene is looked up at each call, not captured once.
    engine::add_workbench_commands(*driver_, *tool_, [this] { return &runner_->current(); });
  }

  // Sends the event lines, then polls and starts a frame, as the loop does.
  void frame(std::initializer_list<const char*> events) {
    // An answer without an "ok" field counts as a refusal. A failed ASSERT here leaves only this
    // helper, and the test body goes on.
    for (const char* e : events) ASSERT_TRUE(driver_->run_line(e).value("ok", false)) << e;
    window_->poll(input_);
    input_.begin_frame();
    window_->draw(runner_->current());
  }
  // The workbench's own report: open, paused and the boxes of its controls. Boxes follow the
  // layout, so a test runs a frame before it reads them.
  json state() { return driver_->run_line("workbench"); }

  engine::component_registry registry_ = trackshot_test::test_registry();
  engine::key_store keys_ = engine::key_store::in_memory();
  engine::input_state input_;
  std::unique_ptr<engine::game_window> window_;
  std::unique_ptr<engine::scene_runner> runner_;
  std::unique_ptr<engine::automation> driver_;
  std::unique_ptr<engine::workbench> tool_;
};

// The mouse button and the key are released in the same batch that opens the workbench, so nothing
// is left held. The last batch then releases F1, presses it again and releases it, all within one
// poll.
TEST_F(WorkbenchInput, ClosedItPassesEverythingButF1) {
  frame({"event mouse move 100 1250", "event mouse down left", "event key down a"});
  EXPECT_TRUE(input_.mouse_button(0));
  EXPECT_TRUE(input_.key("a"));
  frame({"event mouse up left", "event key up a", "event key down f1"});
  EXPECT_FALSE(input_.key("f1")) << "F1 is the workbench's";
  EXPECT_EQ(state()["open"], true);
  frame({"event key up f1", "event key down f1", "event key up f1"});
  EXPECT_EQ(state()["open"], false) << "a second F1 closes it";
}

TEST_F(WorkbenchInput, APanelKeepsThePressAndItsRelease) {
  tool_->set_open(true);
  frame({});  // the panels are laid out once before they can be hit
  const json pause = state()["boxes"]["pause"];
  ASSERT_TRUE(pause.is_array());
  // A box is [x0, y0, x1, y1], so its centre is the mean of opposite edges: [10, 20, 50, 40] would
  // give "30.000000 30.000000".
  const std::string at = std::to_string((pause[0].get<float>() + pause[2].get<float>()) / 2) + " " +
                         std::to_string((pause[1].get<float>() + pause[3].get<float>()) / 2);
  // The joined string is a temporary that lives until the end of this statement, so its c_str()
  // stays valid throughout the call.
  frame({("event mouse move " + at).c_str(), "event mouse down left"});
  EXPECT_FALSE(input_.mouse_button(0)) << "the press on the Pause button is the workbench's";
  frame({"event mouse up left"});
  EXPECT_FALSE(input_.mouse_button_up(0));
  EXPECT_EQ(state()["paused"], true) << "the button was pressed";
  EXPECT_TRUE(tool_->hold_frame());
  // The pointer still rests on the Pause button, so this press starts there; the next frame moves
  // it to the middle of the 720x1280 window before letting go.
  frame({"event mouse down left"});
  frame({"event mouse move 360 640", "event mouse up left"});
  EXPECT_FALSE(input_.mouse_button_up(0)) << "a release goes where its press went, wherever it happens";
  EXPECT_EQ(state()["paused"], true) << "a press dragged off the button presses nothing";

  const json step = state()["boxes"]["step"];
  const std::string step_at = std::to_string((step[0].get<float>() + step[2].get<float>()) / 2) + " " +
                              std::to_string((step[1].get<float>() + step[3].get<float>()) / 2);
  frame({("event mouse move " + step_at).c_str(), "event mouse down left"});
  frame({"event mouse up left"});
  // Asking uses up the step: the first call answers false and the second true with nothing in
  // between, so these two checks cannot be swapped or repeated.
  EXPECT_FALSE(tool_->hold_frame()) << "Step lets one frame through";
  EXPECT_TRUE(tool_->hold_frame()) << "and one only";
  tool_->set_open(false);
  EXPECT_FALSE(tool_->hold_frame()) << "closing the workbench resumes play";
}

TEST_F(WorkbenchInput, AClickInTheViewPicksOrPlays) {
  tool_->set_open(true);
  frame({});
  // The middle of the window is open view, clear of the panels.
  frame({"event mouse move 360 640", "event mouse down left"});
  EXPECT_FALSE(input_.mouse_button(0)) << "while click picks is on, the click picks";
  frame({"event mouse up left"});
  tool_->set_open(false);
  frame({"event mouse down left"});
  EXPECT_TRUE(input_.mouse_button(0)) << "with the workbench closed the click is the game's";
  frame({"event mouse up left"});
}

TEST_F(WorkbenchInput, KeysReachTheGameUnlessATextBoxHasThem) {
  tool_->set_open(true);
  frame({"event key down a"});
  EXPECT_TRUE(input_.key("a")) << "an open workbench leaves the keyboard alone";
  frame({"event key up a"});
  // The filter box is looked up only after a selection and one more frame, since boxes come from a
  // layout already made.
  tool_->select(runner_->current().find("#probe"));
  frame({});
  const json filter = state()["boxes"]["filter"];
  ASSERT_TRUE(filter.is_array());
  const std::string at = std::to_string((filter[0].get<float>() + filter[2].get<float>()) / 2) + " " +
                         std::to_string((filter[1].get<float>() + filter[3].get<float>()) / 2);
  // The click gives the filter the keyboard. Press and release go in separate frames, as with the
  // buttons above, before the key is sent.
  frame({("event mouse move " + at).c_str(), "event mouse down left"});
  frame({"event mouse up left"});
  frame({"event key down b"});
  EXPECT_FALSE(input_.key("b")) << "typing into the filter";
}

}  // namespace
