/*
 * Checks text entry into a field through simulated keys and touches, through the type_text helper,
 * and through direct edits. Keys reach the field only while it has focus, which a tap gives and a
 * submit or a press elsewhere takes away. Submit and end-of-edit bindings record their calls on a
 * probe, so their order can be compared. The last tests use bare fields without a scene to check
 * filters, the length limit and the caret.
 */
#include "platform/ui/input_field.hpp"

#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_fixture.hpp"
#include "platform/ui/ui_probe.hpp"

namespace {

using ui_test::bind;

// Declaration order matters here: the fixture comes before the objects made in its scene, and the
// entry before the field added to it.
class InputFieldTest : public ::testing::Test {
 protected:
  InputFieldTest()
      : probe_object(ui.s.create_object("Probe")),
        probe(probe_object.add_component<ui_test::ui_probe>()),
        entry(ui.element("Entry", nullptr, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 60}})),
        field(entry.add_component<engine::input_field>()) {
    engine::game_object& label = ui.element("Text", &entry, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, false);
    field.text_component = label.add_component<engine::text_label>();
    placeholder = &ui.element("Placeholder", &entry, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, false);
    field.placeholder = *placeholder;
  }

  // Holds the key for one frame and releases it for another, so that the same key can be pressed
  // again by the next call.
  void key(std::string_view name) {
    ui.input.set_key(name, true);
    ui.step();
    ui.input.set_key(name, false);
    ui.step();
  }

  ui_test::probe_registry reg;
  ui_test::ui_fixture ui;
  engine::game_object& probe_object;
  ui_test::ui_probe& probe;
  engine::game_object& entry;
  engine::input_field& field;
  engine::game_object* placeholder;
};

TEST_F(InputFieldTest, KeysTypeWhileFocusedAndEnterSubmits) {
  field.on_submit = {bind(probe_object, "ping")};
  field.on_end_edit = {bind(probe_object, "check", R"("end")")};
  ui.start();
  EXPECT_TRUE(placeholder->active_self());

  key("7");  // not focused yet: ignored
  EXPECT_EQ(field.text(), "");
  ui.tap({150, 130});
  ASSERT_TRUE(field.focused());
  // The x is accepted and then removed by the backspace, which leaves 42 and a space.
  for (const char* k : {"4", "2", "x", "backspace", "space"}) key(k);
  // Shift stays down while a is pressed, which makes it a capital.
  ui.input.set_key("left shift", true);
  key("a");
  ui.input.set_key("left shift", false);
  // Moves the caret from 4 to 3, before the A; the 1 goes in there and puts the caret back at 4.
  key("left");
  key("1");
  EXPECT_EQ(field.text(), "42 1A");
  EXPECT_EQ(field.caret_position(), 4);
  EXPECT_EQ(field.text_component->get_text(), "42 1A");
  EXPECT_FALSE(placeholder->active_self());

  key("return");
  // Enter runs the submit binding first and the end-of-edit binding second.
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"ping", "check end"}));
  EXPECT_FALSE(field.focused());
  key("9");
  EXPECT_EQ(field.text(), "42 1A") << "no keyboard after submit";
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
  field.on_end_edit = {bind(probe_object, "check", R"("end")")};
  field.on_submit = {bind(probe_object, "ping")};
  ui.start();
  ui.tap({150, 130});
  key("5");
  ui.tap({600, 1000});
  EXPECT_FALSE(field.focused());
  // Leaving the field ends the edit without submitting, so the ping bound to on_submit is absent.
  EXPECT_EQ(probe.calls, std::vector<std::string>{"check end"});
  key("6");
  EXPECT_EQ(field.text(), "5");
}

TEST_F(InputFieldTest, TypeTextAndSubmitRunTheBindings) {
  field.on_submit = {bind(probe_object, "check", R"("submitted")")};
  ui.start();
  std::string error;
  // With false the text is entered but not submitted, so the field keeps its focus and no binding
  // runs.
  ASSERT_TRUE(engine::ui_events::type_text(entry, "0042", false, &error)) << error;
  EXPECT_TRUE(field.focused());
  EXPECT_TRUE(probe.calls.empty());
  ASSERT_TRUE(engine::ui_events::type_text(entry, "7", true, &error)) << error;
  // The second call adds to the text already there and does not replace it.
  EXPECT_EQ(field.text(), "00427");
  EXPECT_EQ(probe.calls, std::vector<std::string>{"check submitted"});
  EXPECT_FALSE(field.focused());
}

TEST_F(InputFieldTest, TypeTextRefusalsSayWhy) {
  engine::game_object& plain = ui.element("Plain", nullptr);
  ui.start();
  struct refusal {
    const char* name;
    engine::game_object* target;
    std::function<void()> arrange;
    std::string_view text;
    const char* says;
  };
  const refusal cases[] = {
      {"inactive", &entry, [&] { entry.set_active(false); }, "1", "is inactive"},
      {"no field", &plain, [] {}, "1", "has no InputField"},
      {"not interactable", &entry, [&] { field.interactable = false; }, "1", "not interactable"},
      {"letters in a number field", &entry,
       [&] { field.content_type = engine::input_content::integer_number; }, "1a2", "took 2 of 3 characters"},
  };
  // Rows share one entry, so whatever an earlier row changed is put back. The content type is
  // reset before the text is cleared and the row's own obstacle comes last.
  for (const auto& c : cases) {
    entry.set_active(true);
    field.interactable = true;
    field.content_type = engine::input_content::standard;
    field.set_text("");
    c.arrange();
    std::string error;
    // Submitting is asked for in each row, and the call must still fail. In 1a2 the number field
    // takes the 1 and the 2 but not the letter, hence 2 of 3.
    EXPECT_FALSE(engine::ui_events::type_text(*c.target, c.text, true, &error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

TEST(InputFieldContent, FiltersAndLimitApplyToEveryWayIn) {
  struct content_case {
    engine::input_content type;
    int limit;
    std::string_view typed;
    std::string_view want;
  };
  using engine::input_content;
  // A limit of 0 means no limit, and limits count characters, so three umlauts fit in 3. The
  // integer type keeps a minus only at the start, the decimal type only the first point, and a tab
  // is dropped even from standard text.
  const content_case cases[] = {
      {input_content::standard, 0, "Hi there!", "Hi there!"},
      {input_content::standard, 4, "abcdef", "abcd"},
      {input_content::standard, 3, "äöüß", "äöü"},
      {input_content::integer_number, 0, "-12-3.4", "-1234"},
      {input_content::decimal_number, 0, "3.1.4", "3.14"},
      {input_content::alphanumeric, 0, "a-b c9", "abc9"},
      {input_content::standard, 0, "tab\there", "tabhere"},
  };
  for (const auto& c : cases) {
    engine::input_field f;
    f.content_type = c.type;
    f.character_limit = c.limit;
    f.set_text(c.typed);
    EXPECT_EQ(f.text(), c.want) << "set_text " << c.typed;
    // A second, fresh field takes the same input by the other route, so both must filter alike.
    engine::input_field g;
    g.content_type = c.type;
    g.character_limit = c.limit;
    g.insert(c.typed);
    EXPECT_EQ(g.text(), c.want) << "insert " << c.typed;
  }
}

TEST(InputFieldContent, CaretEditsCountCharactersNotBytes) {
  engine::input_field f;
  // Two characters but three bytes in UTF-8; the caret lands after the last character, at 2.
  f.set_text("aé");
  EXPECT_EQ(f.caret_position(), 2);
  f.backspace();
  EXPECT_EQ(f.text(), "a");
  f.set_text("xyz");
  // From x|yz the insert gives x-|yz with the caret at 2, and deleting forward removes the y
  // without moving it.
  f.set_caret_position(1);
  f.insert("-");
  f.delete_forward();
  EXPECT_EQ(f.text(), "x-z");
  EXPECT_EQ(f.caret_position(), 2);
}

}  // namespace
