// The script's click and type commands act on real UI controls bound to operations.

#include <gtest/gtest.h>

#include "platform/app/automation.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/data/test_components.hpp"
#include "platform/input/input_state.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using nlohmann::json;

// Adds the button and input field types to the test registry before loading, since the scene file
// can only name registered types.
class AutomationUi : public testing::Test {
 protected:
  AutomationUi() {
    registry_.add<engine::button>();
    registry_.add<engine::input_field>();
    // This pointer is process-wide and refers to a member of the fixture, so the destructor has to
    // take it back.
    engine::ui_system::set_registry(&registry_);
    runner_ = std::make_unique<engine::scene_runner>(
        registry_, engine::scene_services{},
        engine::scene_runner::settings{std::string(TRACKSHOT_SOURCE_DIR) + "/tests/fixtures/ui.scene.json"});
    const auto errors = runner_->load();
    EXPECT_TRUE(errors.empty()) << engine::describe_load_errors(errors);
    driver_ = std::make_unique<engine::automation>(*runner_);
  }
  // A destructor's body runs before the members are destroyed, so the pointer is cleared while
  // registry_ still exists.
  ~AutomationUi() override { engine::ui_system::set_registry(nullptr); }
  json run(std::string_view line) { return driver_->run_line(line); }
  trackshot_test::Probe& probe() { return *runner_->current().find("#probe")->get_component<trackshot_test::Probe>(); }

  engine::component_registry registry_ = trackshot_test::test_registry();
  std::unique_ptr<engine::scene_runner> runner_;
  std::unique_ptr<engine::automation> driver_;
};

TEST_F(AutomationUi, ClickRunsTheButtonsBindings) {
  EXPECT_EQ(run("click /Canvas/Play Button")["ok"], true);
  EXPECT_EQ(run("click \"/Canvas/Play Button\"")["ok"], true);
  // Read after both clicks, so it covers the bare path and the quoted one together.
  EXPECT_EQ(probe().Count, 4);
  const json a = run("click /Canvas/Name Field");
  EXPECT_EQ(a["ok"], false);
  EXPECT_NE(a["error"].get<std::string>().find("Name Field"), std::string::npos) << a;
}

TEST_F(AutomationUi, TypeAndSubmitFillTheEntryField) {
  EXPECT_EQ(run("type /Canvas/Name Field hello  world")["ok"], true);
  EXPECT_EQ(run("get /Canvas/Name Field InputField.text")["value"], "hello  world");
  // Typing alone must not run the field's submit binding; Label changes only after the submit
  // below.
  EXPECT_EQ(probe().Label, "none");
  // The quotes keep the leading space. Submit appends its text to what was typed before, giving
  // "hello  world again", and then runs the binding.
  EXPECT_EQ(run("submit /Canvas/Name Field \" again\"")["ok"], true);
  EXPECT_EQ(run("get /Canvas/Name Field InputField.text")["value"], "hello  world again");
  EXPECT_EQ(probe().Label, "sent");
  const json a = run("type /Canvas/Play Button x");
  EXPECT_EQ(a["ok"], false);
  EXPECT_NE(a["error"].get<std::string>().find("has no InputField"), std::string::npos) << a;
}

// No process-wide registry is set: a loaded scene's bindings call through its loader's.
TEST(AutomationMouse, MouseDownAndUpOverAButtonPressItAsTheWindowsMouseDoes) {
  engine::component_registry registry = trackshot_test::test_registry();
  engine::register_ui_components(registry);
  engine::scene_runner runner(
      registry, engine::scene_services{},
      engine::scene_runner::settings{std::string(TRACKSHOT_SOURCE_DIR) + "/tests/fixtures/mouse_button.scene.json"});
  const auto errors = runner.load();
  ASSERT_TRUE(errors.empty()) << engine::describe_load_errors(errors);
  // With a screen of 720 by 1280, the mouse position 360, 640 used below is its exact centre.
  engine::input_state::of(runner.current()).set_screen_size(720, 1280);
  engine::automation driver(runner);
  // Frames run between button down and button up, so the UI is updated once with the button held
  // and again after its release. With both in the same frame the press might never be seen.
  for (const char* line : {"frames 1", "mouse move 360 640", "mouse down left", "frames 2", "mouse up left", "frames 2"})
    EXPECT_EQ(driver.run_line(line)["ok"], true) << line;
  EXPECT_EQ(runner.current().find("#probe")->get_component<trackshot_test::Probe>()->Count, 2);
}

}  // namespace
