#include "minigames/code/CodeKeypad.hpp"

#include "minigames/code/CodeFinder.hpp"
#include "platform/app/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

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

void CodeKeypad::on_first_frame() {
  Message->set_text("");
  give_keyboard_back();
}

// Pressing a key takes the keyboard from the field; typing goes on at the keyboard too.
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
  if (hide_ != 0) stop_routine(hide_);
  hide_ = 0;
  if (Finder->CorrectCode) {
    Message->set_text(RightText);
    Message->set_color(RightColor);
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
  hide_ = 0;
}

}  // namespace trackshot
