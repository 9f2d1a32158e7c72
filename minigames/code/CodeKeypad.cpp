/*
 * Feeds on-screen keys and keyboard keys into one entry field and reports how each submission
 * went. Both kinds of key end in Press, Erase or Enter, which edit or submit Entry and then hand
 * it the keyboard again. ShowResult reads Finder->CorrectCode, so it has to run after
 * CodeFinder::CheckCode for the same submission. hide_ holds the routine that will blank a
 * wrong-code message, with 0 for none.
 */
#include "minigames/code/CodeKeypad.hpp"

#include <array>
#include <string_view>

#include "core/GameManager.hpp"
#include "minigames/code/CodeFinder.hpp"
#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

namespace {

// The index is the digit passed to Press, so both tables must stay in order from 0 to 9.
constexpr std::array<std::string_view, 10> digit_keys{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::array<std::string_view, 10> keypad_digit_keys{"keypad 0", "keypad 1", "keypad 2", "keypad 3",
                                                             "keypad 4", "keypad 5", "keypad 6", "keypad 7",
                                                             "keypad 8", "keypad 9"};

}  // namespace

void CodeKeypad::fields(engine::field_visitor& v) {
  engine::field(v, "Entry", Entry);
  engine::field(v, "Finder", Finder);
  engine::field(v, "Message", Message);
  engine::field(v, "MessageTime", MessageTime);
  engine::field(v, "RightText", RightText);
  engine::field(v, "WrongText", WrongText);
  engine::field(v, "RightColor", RightColor);
  engine::field(v, "WrongColor", WrongColor);
}

void CodeKeypad::describe(engine::operations<CodeKeypad>& ops) {
  ops.add("Press", &CodeKeypad::Press);
  ops.add("Erase", &CodeKeypad::Erase);
  ops.add("Enter", &CodeKeypad::Enter);
  ops.add("ShowResult", &CodeKeypad::ShowResult);
}

void CodeKeypad::on_first_frame() { Message->set_text(""); }

// A focused field reads the keyboard itself; until it is pressed, the keypad passes keys on.
void CodeKeypad::on_frame() {
  // Without the focus test a typed digit would enter twice, once through the field and once
  // through Press.
  if (Entry->focused() || !GameManager::ins || !GameManager::ins->IsGameStarted) return;
  const engine::input_state& in = engine::input_state::of(scene_ref());
  for (int d = 0; d < 10; ++d)
    if (in.key_down(digit_keys[static_cast<std::size_t>(d)]) || in.key_down(keypad_digit_keys[static_cast<std::size_t>(d)]))
      Press(d);
  if (in.key_down("backspace")) Erase();
  if (in.key_down("return") || in.key_down("enter") || in.key_down("keypad enter")) Enter();
}

// Pressing a key takes the keyboard from the field; the field gets it back so typing goes on.
void CodeKeypad::give_keyboard_back() {
  if (Entry->object().active_in_hierarchy()) Entry->focus();
}

void CodeKeypad::Press(int digit) {
  if (digit < 0 || digit > 9) {
    engine::log::error("CodeKeypad.Press on " + object().path() + ": " + std::to_string(digit) +
                       " is not a digit (a key passes 0 to 9)");
    return;
  }
  Entry->insert(std::to_string(digit));
  give_keyboard_back();
}

void CodeKeypad::Erase() {
  Entry->backspace();
  give_keyboard_back();
}

void CodeKeypad::Enter() {
  Entry->submit();
  give_keyboard_back();
}

void CodeKeypad::ShowResult() {
  // A timer left from an earlier wrong entry would blank the new message too soon: with the
  // default 1.5 seconds, a second try 0.5 seconds after the first would show for only 1 second.
  if (hide_ != 0) stop_routine(hide_);
  hide_ = 0;
  if (Finder->CorrectCode) {
    Message->set_text(RightText);
    Message->set_color(RightColor);
    // No timer is started here, so the success message stays up.
    return;
  }
  Message->set_text(WrongText);
  Message->set_color(WrongColor);
  Entry->set_text("");
  Entry->update_display();
  hide_ = start_routine(HideMessage());
}

engine::routine CodeKeypad::HideMessage() {
  co_await engine::wait_seconds(MessageTime);
  Message->set_text("");
  // Forgets the finished routine, so the next ShowResult does not try to stop it.
  hide_ = 0;
}

}  // namespace trackshot
