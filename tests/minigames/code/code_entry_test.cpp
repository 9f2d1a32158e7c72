/*
 * Builds a small level around a four-digit code and drives it by direct calls, keypad presses and
 * simulated keys. Submitted text goes first to the finder, which compares it with the label, and
 * then to the keypad, which shows the outcome. A right code completes the level only after a
 * delay, so the tests step frames and look at the game manager before and after it. Most tests
 * overwrite the label after building, so that the expected code is known whatever the seed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "minigames/code/CodeFinder.hpp"
#include "minigames/code/CodeKeypad.hpp"
#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_binding.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/game_rig.hpp"

namespace {

using trackshot::CodeFinder;
using trackshot::CodeKeypad;
using trackshot::GameManager;

constexpr float frame = 1.0f / 60.0f;

// A code level: the game manager with the level as its only one (kept from winning at once
// by a door tagged "Enemy"), the label, the entry field whose submission runs the finder's check and then the keypad's
// result, and the keypad. Bindings run through a registry of the game's types.
class CodeEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bindings name their component and operation as strings, so the types must be registered
    // before a submission can find them. The registry in use is shared state, hence it is
    // remembered here and put back in TearDown.
    trackshot::register_all_components(registry);
    previous_registry = engine::ui_system::registry();
    engine::ui_system::set_registry(&registry);
  }
  void TearDown() override { engine::ui_system::set_registry(previous_registry); }

  // May be called more than once in a test. Each call replaces the scene, so pointers kept from an
  // earlier build are no longer valid.
  void build(std::uint64_t seed = 3) {
    s = std::make_unique<engine::scene>();
    // Seeded before the scene starts, so the code drawn for the label depends only on the seed.
    s->random().reseed(seed);
    test_support::game_rig rig(*s);
    rig.sound_manager(test_support::rig_sounds::level_complete);
    gm = &rig.game_manager();
    engine::game_object& level = rig.object("Vault");
    gm->Levels.emplace_back(&level);
    rig.object("VaultDoor", &level).set_tag("Enemy");
    label = &rig.label(level, "Code");
    engine::game_object& entry_object = s->create_object("Entry", &level);
    entry = &entry_object.add_component<engine::input_field>();
    entry->content_type = engine::input_content::integer_number;
    entry->character_limit = 4;
    engine::game_object& finder_object = s->create_object("Finder", &level);
    finder = &finder_object.add_component<CodeFinder>();
    finder->CodeTxt = label;
    finder->input = entry;
    // The pause in seconds between a right code and completion. The waits of 1.9 s and 2.1 s in
    // the tests are chosen around it.
    finder->DelayActivate = 2;
    engine::game_object& keypad_object = s->create_object("Keypad", &level);
    keypad = &keypad_object.add_component<CodeKeypad>();
    keypad->Entry = entry;
    keypad->Finder = finder;
    message = &s->create_object("Message", &keypad_object).add_component<engine::text_label>();
    keypad->Message = message;
    // The order matters: the finder must have judged the text before the keypad shows the result
    // and clears a wrong entry.
    entry->on_submit.push_back(binding(finder_object, "CodeFinder", "FindCode"));
    entry->on_submit.push_back(binding(keypad_object, "CodeKeypad", "ShowResult"));
    s->start();
    step();
  }
  static engine::ui_binding binding(engine::game_object& target, std::string type, std::string op) {
    engine::ui_binding b;
    b.target = &target;
    b.component = std::move(type);
    b.operation = std::move(op);
    return b;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) s->run_frame(frame);
  }
  // Truncates and then adds a frame, so at least the requested time passes. For 1.9 s that is at
  // most 115 frames, about 1.92 s, which is still short of the two-second pause.
  void run_seconds(float seconds) { step(static_cast<int>(seconds / frame) + 1); }
  void submit(const std::string& text) {
    entry->set_text(text);
    entry->submit();
  }
  [[nodiscard]] bool completed() const { return gm->CheckLevelCompletion; }

  // Declared before the scene and so destroyed after it, which keeps the registered types alive as
  // long as the objects.
  engine::component_registry registry;
  const engine::component_registry* previous_registry = nullptr;
  std::unique_ptr<engine::scene> s;
  GameManager* gm = nullptr;
  engine::text_label* label = nullptr;
  engine::input_field* entry = nullptr;
  CodeFinder* finder = nullptr;
  CodeKeypad* keypad = nullptr;
  engine::text_label* message = nullptr;
};

TEST_F(CodeEntryTest, TheCodeIsFourDigitsWithoutNineShownOnTheLabelAndRepeatsPerSeed) {
  std::set<char> seen;
  // Forty seeds give 160 digits, plenty for each of the nine possible ones to appear. The seeds
  // are fixed, so the outcome does not vary between runs.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    build(seed);
    const std::string code = label->get_text();
    ASSERT_EQ(code.size(), 4u) << code;
    EXPECT_EQ(code, finder->CodeChar1 + finder->CodeChar2 + finder->CodeChar3 + finder->CodeChar4);
    for (char c : code) {
      EXPECT_TRUE(c >= '0' && c <= '8') << code;
      seen.insert(c);
    }
  }
  EXPECT_EQ(seen.size(), 9u) << "every digit 0 to 8 turns up";
  build(11);
  const std::string first = label->get_text();
  build(11);
  EXPECT_EQ(label->get_text(), first);
}

TEST_F(CodeEntryTest, TheRightCodeCompletesTheLevelAfterThePause) {
  build();
  // Replaces the generated code. This works because the finder compares with the label's text at
  // the time of the check.
  label->set_text("0475");
  submit("0475");
  EXPECT_TRUE(finder->CorrectCode);
  // As a number the code loses its leading zero, so 0475 and 475 are the same value and only the
  // text tells them apart.
  EXPECT_EQ(finder->integer_Value_we_Want, 475);
  run_seconds(1.9f);
  EXPECT_FALSE(completed()) << "not before DelayActivate";
  run_seconds(0.2f);
  EXPECT_TRUE(completed());
}

// Compared as text: the number alone is not enough.
TEST_F(CodeEntryTest, AWrongCodeDoesNotComplete) {
  build();
  label->set_text("0475");
  // A field that lets anything in, so every text reaches the check.
  entry->content_type = engine::input_content::standard;
  entry->character_limit = 0;
  for (const char* wrong : {"0476", "475", "04750", "+0475", " 0475", "0475 ", "-0475", "", "04a5"}) {
    entry->set_text(wrong);
    // Calls the check directly instead of submitting, so the keypad's result step does not run and
    // the text stays as it was set.
    finder->FindCode();
    EXPECT_FALSE(finder->CorrectCode) << "'" << wrong << "'";
  }
  // Far longer than the two-second pause, so a completion started by one of the wrong texts would
  // have shown by now.
  run_seconds(5);
  EXPECT_FALSE(completed());
}

TEST(CodeEntry, AnEntryThatIsNoWholeNumberStopsBeforeTheCheck) {
  struct row {
    const char* text;
    bool parses;
    int value;
  };
  // Surrounding spaces and a single sign are accepted; a double sign, an inner space, trailing
  // letters and an empty text are not. 99999999999 is all digits but does not fit in an int. The
  // value column is only compared for texts that parse.
  for (const row& r : {row{"0475", true, 475}, row{" 12 ", true, 12}, row{"+7", true, 7}, row{"-3", true, -3},
                       row{"+-3", false, 0}, row{"", false, 0}, row{"1 2", false, 0}, row{"99999999999", false, 0},
                       row{"12a", false, 0}}) {
    int v = 0;
    EXPECT_EQ(trackshot::parse_whole_number(r.text, &v), r.parses) << "'" << r.text << "'";
    if (r.parses) {
      EXPECT_EQ(v, r.value) << "'" << r.text << "'";
    }
  }
}

TEST_F(CodeEntryTest, SubmittingTheRightCodeTwiceCompletesOnce) {
  build();
  label->set_text("1234");
  submit("1234");
  // Arrives while the pause from the first submission is still running, and must not keep the
  // level from completing.
  submit("1234");
  run_seconds(2.1f);
  EXPECT_TRUE(completed());
}

TEST_F(CodeEntryTest, TheKeypadTypesSubmitsAndShowsAWrongCodeThenClearsIt) {
  build();
  label->set_text("1234");
  // The fifth key, 9, is dropped because the field is already full, leaving 1244, which differs
  // from the label in its third digit.
  for (int d : {1, 2, 4, 4, 9}) keypad->Press(d);
  EXPECT_EQ(entry->text(), "1244") << "the field holds four characters";
  keypad->Enter();
  EXPECT_EQ(message->get_text(), keypad->WrongText);
  EXPECT_EQ(message->get_color(), keypad->WrongColor);
  EXPECT_EQ(entry->text(), "") << "cleared for the next try";
  run_seconds(keypad->MessageTime + 0.1f);
  EXPECT_EQ(message->get_text(), "");

  // The presses give 1235, erasing leaves 123, and the 4 completes the right code.
  for (int d : {1, 2, 3, 5}) keypad->Press(d);
  keypad->Erase();
  keypad->Press(4);
  keypad->Enter();
  EXPECT_EQ(message->get_text(), keypad->RightText);
  run_seconds(2.1f);
  EXPECT_TRUE(completed());
  EXPECT_EQ(message->get_text(), keypad->RightText) << "the good news stays";
}

// Before the field was ever pressed, and after a key press took the keyboard from it.
TEST_F(CodeEntryTest, TheKeyboardTypesIntoTheFieldAndEnterSubmits) {
  build();
  label->set_text("0812");
  engine::input_state& in = engine::input_state::of(*s);
  // Holds the key for one frame and releases it for another, so the next call counts as a new
  // press even for the same key.
  auto type = [&](const char* key) {
    in.set_key(key, true);
    step();
    in.set_key(key, false);
    step();
  };
  type("0");
  EXPECT_EQ(entry->text(), "") << "the menu is up: nothing is typed";
  // Typing is ignored until the game has started, so the same key is pressed again to show the
  // difference.
  gm->IsGameStarted = true;
  type("0");
  EXPECT_TRUE(entry->focused());
  // Takes the focus away so that the next digit has to win it back. The keys then build 0815,
  // remove the 5 and add a 2.
  entry->unfocus();
  for (const char* key : {"8", "keypad 1", "5", "backspace", "2"}) type(key);
  EXPECT_EQ(entry->text(), "0812");
  // Enter has to submit even when the field does not hold the focus.
  entry->unfocus();
  in.set_key("return", true);
  step();
  EXPECT_TRUE(finder->CorrectCode);
}

TEST_F(CodeEntryTest, AKeyThatIsNoDigitTypesNothing) {
  build();
  engine::log::quiet_scope quiet;
  // Values above and below the digit range are both refused, and the field stays empty.
  keypad->Press(12);
  keypad->Press(-1);
  EXPECT_EQ(entry->text(), "");
  EXPECT_TRUE(engine::log::contains("12 is not a digit"));
}

}  // namespace
