/*
 * Draws a four-digit code, writes it on a label, and finishes the level once an entry repeats it.
 * A submitted entry goes through FindCode, which only lets whole numbers on to CheckCode; a text
 * match sets CorrectCode and starts the delayed completion. CodeTxt holds the code being checked,
 * so changing the label's text changes the answer.
 */
#include "minigames/code/CodeFinder.hpp"

#include <charconv>

#include "core/GameManager.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/math/random_source.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

bool parse_whole_number(std::string_view text, int* out) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // from_chars accepts a minus but no plus, so the plus is taken off here; the digit test then
  // turns down "+-5", which would otherwise read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  }
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // Stopping before the end rejects "12a", and a number too large for int sets ec; *out is left
  // untouched in both cases.
  if (ec != std::errc() || p != end) return false;
  *out = v;
  return true;
}

void CodeFinder::fields(engine::field_visitor& v) {
  engine::field(v, "CodeChar1", CodeChar1);
  engine::field(v, "CodeChar2", CodeChar2);
  engine::field(v, "CodeChar3", CodeChar3);
  engine::field(v, "CodeChar4", CodeChar4);
  engine::field(v, "CodeTxt", CodeTxt);
  engine::field(v, "input", input);
  engine::field(v, "integer_Value_we_Want", integer_Value_we_Want);
  engine::field(v, "CorrectCode", CorrectCode);
  engine::field(v, "DelayActivate", DelayActivate);
}

void CodeFinder::describe(engine::operations<CodeFinder>& ops) {
  ops.add("FindCode", &CodeFinder::FindCode);
  ops.add("CheckCode", &CodeFinder::CheckCode);
}

void CodeFinder::on_first_frame() {
  // The draw's upper bound is excluded, so 9 never occurs.
  engine::random_source& random = scene_ref().random();
  for (std::string* digit : {&CodeChar1, &CodeChar2, &CodeChar3, &CodeChar4})
    *digit = std::to_string(random.range(0, 9));
  CodeTxt->set_text(CodeChar1 + CodeChar2 + CodeChar3 + CodeChar4);
}

void CodeFinder::FindCode() {
  if (!parse_whole_number(input->text(), &integer_Value_we_Want)) return;
  CheckCode();
}

void CodeFinder::CheckCode() {
  // Compared as text, so a dropped leading zero or a sign does not match.
  if (CodeTxt->get_text() != input->text()) return;
  // Set before the pause rather than after it, because CodeKeypad::ShowResult reads it right after
  // the check.
  CorrectCode = true;
  start_routine(ActivateMissionCompletes());
}

engine::routine CodeFinder::ActivateMissionCompletes() {
  co_await engine::wait_seconds(DelayActivate);
  GameManager::ins->LevelComplete();
}

}  // namespace trackshot
