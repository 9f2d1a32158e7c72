#pragma once
// The on-screen keypad of a code entry: its digit, erase and enter keys type into the entry
// field, and so do the keyboard's digits, backspace and enter while the level is in play, also
// before the field was pressed. After each submission it tells the player whether the vault
// opened or the code was wrong (a wrong entry is then cleared for the next try).

#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class text_label;
class input_field;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class CodeFinder;

class CodeKeypad : public engine::behaviour<CodeKeypad> {
 public:
  static constexpr std::string_view component_name = "CodeKeypad";

  engine::Ref<engine::input_field> Entry;
  engine::Ref<CodeFinder> Finder;
  // Where the result of a submission is shown, and for how long a wrong one stays.
  engine::Ref<engine::text_label> Message;
  float MessageTime = 1.5f;
  std::string RightText = "Vault open";
  std::string WrongText = "Wrong code";
  engine::color RightColor{0.35f, 0.95f, 0.45f, 1};
  engine::color WrongColor{1, 0.3f, 0.25f, 1};

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<CodeKeypad>& ops);
  void on_first_frame() override;
  void on_frame() override;

  // A digit key, 0 to 9.
  void Press(int digit);
  void Erase();
  // Submits the entry as the enter key does.
  void Enter();
  // Bound after the finder's check to the entry's submission.
  void ShowResult();

 private:
  void give_keyboard_back();
  engine::routine HideMessage();
  engine::routine_id hide_ = 0;
};

}  // namespace trackshot
