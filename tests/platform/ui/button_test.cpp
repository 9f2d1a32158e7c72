/*
 * Checks how a button turns clicks into calls, both from simulated fingers and from direct clicks
 * made in code. Bindings name an operation on a probe component, which records each call as a
 * string, so the tests compare the order and arguments of what ran. Bindings and listeners are set
 * before the fixture starts the UI, except where a test swaps bindings between clicks. Refused
 * clicks and broken bindings are checked through the error text they return.
 */
#include "platform/ui/button.hpp"

#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "platform/ui/event_trigger.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_fixture.hpp"
#include "platform/ui/ui_probe.hpp"

namespace {

using ui_test::bind;
using ui_test::ui_probe;

// Members are built in the order they are declared: the fixture must exist before the objects made
// in its scene, and the panel before the button placed under it.
class ButtonTest : public ::testing::Test {
 protected:
  // The button has its corner at 100, 100 and measures 200 by 80, so the point 150, 140 used by
  // the tests lies on it.
  ButtonTest()
      : probe_object(ui.s.create_object("Probe")),
        probe(probe_object.add_component<ui_probe>()),
        panel(ui.element("Panel", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, false)),
        play(ui.element("Play", &panel, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 80}})),
        btn(play.add_component<engine::button>()) {}

  ui_test::probe_registry reg;
  ui_test::ui_fixture ui;
  engine::game_object& probe_object;
  ui_probe& probe;
  engine::game_object& panel;
  engine::game_object& play;
  engine::button& btn;
};

TEST_F(ButtonTest, ClickRunsItsBindingsInOrderWithTheirArguments) {
  // Arguments are JSON text: an array for several, a bare value for one, nothing for none. The
  // quotes around 0042 make it a string, which keeps its leading zeros.
  btn.on_click = {bind(probe_object, "add", R"([3, "cash"])"), bind(probe_object, "ping"),
                  bind(probe_object, "check", R"("0042")")};
  ui.start();
  std::string error;
  ASSERT_TRUE(engine::ui_events::click(play, &error)) << error;
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"add 3 cash", "ping", "check 0042"}));
  EXPECT_FALSE(btn.pressed());
}

TEST_F(ButtonTest, FingerClicksOnlyWhenReleasedOverTheButton) {
  btn.on_click = {bind(probe_object, "ping")};
  ui.start();
  auto img = play.get_component<engine::image>();

  ui.press(0, {150, 140});
  EXPECT_EQ(img->tint(), btn.pressed_color);
  ui.release(0, {150, 140});
  EXPECT_EQ(img->tint(), btn.normal_color);
  EXPECT_EQ(probe.calls.size(), 1u);

  // This press starts on the button, but the finger leaves it before the release, so the count
  // must stay at 1.
  ui.press(0, {150, 140});
  ui.move(0, {600, 900});
  ui.release(0, {600, 900});
  EXPECT_EQ(probe.calls.size(), 1u) << "released away from the button";

  btn.set_interactable(false);
  // The tint changes as soon as the flag does, with no frame in between.
  EXPECT_EQ(img->tint(), btn.disabled_color);
  ui.tap({150, 140});
  EXPECT_EQ(probe.calls.size(), 1u) << "not interactable";
}

TEST_F(ButtonTest, ClickRefusalsSayWhy) {
  btn.on_click = {bind(probe_object, "ping")};
  engine::game_object& label = ui.element("Label", nullptr);
  ui.start();
  struct refusal {
    const char* name;
    engine::game_object* target;
    std::function<void()> arrange;
    const char* says;
  };
  const refusal cases[] = {
      {"inactive panel", &play, [&] { panel.set_active(false); }, "is inactive"},
      {"no button", &label, [] {}, "has no Button"},
      {"not interactable", &play, [&] { btn.set_interactable(false); }, "not interactable"},
  };
  // Rows share one panel and one button, so both are restored before each row sets up its own
  // obstacle.
  for (const auto& c : cases) {
    panel.set_active(true);
    btn.set_interactable(true);
    c.arrange();
    std::string error;
    EXPECT_FALSE(engine::ui_events::click(*c.target, &error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    // The message must also carry the target's path, so that a reader can tell which object
    // refused.
    EXPECT_NE(error.find(c.target->path()), std::string::npos) << c.name << ": " << error;
  }
  // A refused click must not run any binding, not even partly.
  EXPECT_TRUE(probe.calls.empty());
}

TEST_F(ButtonTest, BrokenBindingsAreReportedAndTheRestStillRun) {
  engine::game_object& bare = ui.s.create_object("Bare");
  struct broken {
    const char* name;
    engine::ui_binding binding;
    const char* says;
  };
  const broken cases[] = {
      {"unknown operation", bind(probe_object, "nope"), "has no operation 'nope'"},
      {"wrong argument count", bind(probe_object, "add", "[1]"), "takes 2 argument(s), got 1"},
      {"wrong argument type", bind(probe_object, "add", R"(["x", "y"])"), "must be an integer"},
      {"bad JSON", bind(probe_object, "add", "[1,"), "not valid JSON"},
      {"component missing", bind(bare, "ping"), "has no 'UiProbe' component"},
      {"no target", engine::ui_binding{{}, "UiProbe", "ping", ""}, "no target object"},
  };
  ui.start();
  engine::log::quiet_scope quiet;
  for (const auto& c : cases) {
    probe.calls.clear();
    // The broken binding comes first, so the ping recorded below proves that the list goes on
    // after a failure.
    btn.on_click = {c.binding, bind(probe_object, "ping")};
    std::string error;
    // The click reports failure although the second binding ran.
    EXPECT_FALSE(engine::ui_events::click(play, &error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find("UiProbe."), std::string::npos) << c.name << " names the binding: " << error;
    EXPECT_EQ(probe.calls, std::vector<std::string>{"ping"}) << c.name;
  }
}

TEST_F(ButtonTest, WithoutARegistryBindingsFailWithAHint) {
  btn.on_click = {bind(probe_object, "ping")};
  ui.start();
  // Taken away only after the UI has started, so it is the click that finds no registry.
  engine::ui_system::set_registry(nullptr);
  engine::log::quiet_scope quiet;
  std::string error;
  EXPECT_FALSE(engine::ui_events::click(play, &error));
  EXPECT_NE(error.find("set_registry"), std::string::npos) << error;
}

TEST_F(ButtonTest, CodeListenersRunAfterTheBindings) {
  btn.on_click = {bind(probe_object, "ping")};
  // Added in code and not part of on_click, yet it runs in the same click, after the bindings.
  btn.add_click_listener([&] { probe.calls.push_back("listener"); });
  ui.start();
  ui.tap({150, 140});
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"ping", "listener"}));
}

TEST_F(ButtonTest, EventTriggerRunsTheBindingsOfEachPointerEvent) {
  // The shield covers 400 to 500 both ways, so the finger stays on it at 410 and at 450.
  engine::game_object& shield = ui.element("Shield", nullptr, {{0, 0}, {0, 0}, {0, 0}, {400, 400}, {100, 100}});
  auto& trigger = shield.add_component<engine::event_trigger>();
  trigger.pointer_down = {bind(probe_object, "check", R"("down")")};
  trigger.pointer_up = {bind(probe_object, "check", R"("up")")};
  trigger.pointer_click = {bind(probe_object, "check", R"("click")")};
  trigger.begin_drag = {bind(probe_object, "check", R"("begin")")};
  trigger.drag = {bind(probe_object, "check", R"("drag")")};
  trigger.end_drag = {bind(probe_object, "check", R"("end")")};
  ui.start();
  ui.press(0, {410, 410});
  EXPECT_EQ(probe.calls, std::vector<std::string>{"check down"});
  // One move of 40 units is enough to begin the drag, and the same move also delivers the first
  // drag event.
  ui.move(0, {450, 410});
  ui.release(0, {450, 410});
  // The release gives up, then click, then end of drag: a drag that ends on the same element still
  // counts as a click.
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"check down", "check begin", "check drag", "check up",
                                                   "check click", "check end"}));
}

}  // namespace
