#pragma once
// The code level's rule: a four-digit code is drawn when the level starts and written on a
// label somewhere in the level; the player's submitted entry completes the level after a short
// pause when it matches the label's text exactly.

#include <string>
#include <string_view>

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

class CodeFinder : public engine::behaviour<CodeFinder> {
 public:
  static constexpr std::string_view component_name = "CodeFinder";

  // The code's digits, as text, in order.
  std::string CodeChar1;
  std::string CodeChar2;
  std::string CodeChar3;
  std::string CodeChar4;
  // Shows the code; its text is what an entry is checked against.
  engine::Ref<engine::text_label> CodeTxt;
  engine::Ref<engine::input_field> input;
  // The entry read as a whole number; kept, never compared.
  int integer_Value_we_Want = 0;
  bool CorrectCode = false;
  // Seconds from the right entry to the level's completion.
  float DelayActivate = 3;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<CodeFinder>& ops);
  void on_first_frame() override;

  // The entry was submitted: a whole number goes on to the check.
  void FindCode();
  // The entry's text equal to the label's, character for character, starts the completion.
  void CheckCode();

 private:
  engine::routine ActivateMissionCompletes();
};

// The text read as a whole number (spaces around it and a sign allowed), or false when it is
// none or does not fit.
[[nodiscard]] bool parse_whole_number(std::string_view text, int* out);

}  // namespace trackshot
