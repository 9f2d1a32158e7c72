/*
 * Edits one line of text from the keyboard, with a caret counted in code points. Focus is held
 * both in focused_ and as the UI system's focused field, and the two must change together.
 * read_keyboard turns key presses into caret moves, insert, backspace and delete_forward; these
 * decode the text, edit it, encode it again and end in changed, which refreshes the label and then
 * runs the bindings. Typed and assigned text both pass through accepts.
 */
#include "platform/ui/input_field.hpp"

#include <algorithm>
#include <array>

#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/font_atlas.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

namespace {

constexpr std::array<std::string_view, 4> content_names{"Standard", "IntegerNumber", "DecimalNumber",
                                                        "Alphanumeric"};

// Keys that type a character, with the character shift gives (US layout).
struct char_key {
  std::string_view name;
  char plain, shifted;
};
constexpr std::array<char_key, 21> symbol_keys{{
    {"0", '0', ')'}, {"1", '1', '!'}, {"2", '2', '@'}, {"3", '3', '#'}, {"4", '4', '$'},
    {"5", '5', '%'}, {"6", '6', '^'}, {"7", '7', '&'}, {"8", '8', '*'}, {"9", '9', '('},
    {"-", '-', '_'}, {"=", '=', '+'}, {"[", '[', '{'}, {"]", ']', '}'}, {";", ';', ':'},
    {"'", '\'', '"'}, {",", ',', '<'}, {".", '.', '>'}, {"/", '/', '?'}, {"`", '`', '~'},
    {"\\", '\\', '|'},
}};
// The last character of each name is what the key types, so a new entry must end in its character.
constexpr std::array<std::string_view, 12> keypad_keys{"keypad 0", "keypad 1", "keypad 2", "keypad 3",
                                                       "keypad 4", "keypad 5", "keypad 6", "keypad 7",
                                                       "keypad 8", "keypad 9", "keypad .", "keypad -"};

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// What this frame's key presses type, in a fixed key order.
std::string typed_this_frame(const input_state& in) {
  // Shift applies to the whole frame, and keys pressed in the same frame come out in table order:
  // B and A together type "ab".
  const bool shift = in.key("left shift") || in.key("right shift");
  std::string out;
  for (char c = 'a'; c <= 'z'; ++c)
    if (in.key_down(std::string_view(&c, 1))) out += shift ? static_cast<char>(c - 'a' + 'A') : c;
  for (const char_key& k : symbol_keys)
    if (in.key_down(k.name)) out += shift ? k.shifted : k.plain;
  for (std::string_view k : keypad_keys)
    if (in.key_down(k)) out += k.back();
  if (in.key_down("space")) out += ' ';
  return out;
}

}  // namespace

std::span<const std::string_view> enum_names(input_content) { return content_names; }

void input_field::fields(field_visitor& v) {
  field(v, "interactable", interactable);
  field(v, "textComponent", text_component);
  field(v, "placeholder", placeholder);
  field(v, "contentType", content_type);
  field(v, "characterLimit", character_limit);
  field(v, "text", text_);
  field(v, "onValueChanged", on_value_changed);
  field(v, "onSubmit", on_submit);
  field(v, "onEndEdit", on_end_edit);
  // Runs after the content type and limit have been visited, because set_text filters by them.
  set_text(std::string(text_));
}

// Decides whether c may go in at index at of cps, which does not yet contain it. A limit of 0 or
// less means no limit. The number types take a minus at index 0 if there is none yet, and decimals
// take one point.
bool input_field::accepts(char32_t c, const std::vector<char32_t>& cps, int at) const {
  if (c < 32 || c == 127) return false;
  if (character_limit > 0 && static_cast<int>(cps.size()) >= character_limit) return false;
  const bool has_minus = std::find(cps.begin(), cps.end(), U'-') != cps.end();
  switch (content_type) {
    case input_content::standard: return true;
    case input_content::alphanumeric: return is_digit(c) || is_letter(c);
    case input_content::integer_number: return is_digit(c) || (c == U'-' && at == 0 && !has_minus);
    case input_content::decimal_number:
      if (c == U'.') return std::find(cps.begin(), cps.end(), U'.') == cps.end();
      return is_digit(c) || (c == U'-' && at == 0 && !has_minus);
  }
  return false;
}

// Filters each character against those already kept, so "1.2.3" in a decimal field becomes "1.23".
// The caret goes to the end. changed is not called: no binding runs and the label is not refreshed
// here.
void input_field::set_text(std::string_view t) {
  std::vector<char32_t> kept;
  for (char32_t c : decode_utf8(t))
    if (accepts(c, kept, static_cast<int>(kept.size()))) kept.push_back(c);
  text_ = encode_utf8(kept);
  caret_ = static_cast<int>(kept.size());
}

void input_field::set_caret_position(int c) {
  // The upper bound is the number of characters, not bytes, and stands for the place after the
  // last one.
  caret_ = std::clamp(c, 0, static_cast<int>(decode_utf8(text_).size()));
}

void input_field::focus() {
  if (focused_ || !interactable || !is_active_and_enabled()) return;
  focused_ = true;
  caret_ = static_cast<int>(decode_utf8(text_).size());
  ui_system::of(scene_ref()).set_focused_field(this);
}

// Gives up the keyboard without running onEndEdit. The UI system is cleared only if it still names
// this field, so a field that has taken over keeps its focus.
void input_field::drop_focus() {
  focused_ = false;
  ui_system& ui = ui_system::of(scene_ref());
  if (ui.focused_field() == this) ui.set_focused_field(nullptr);
}

void input_field::unfocus() {
  if (!focused_) return;
  // Focus goes first, so a binding that calls unfocus returns at once, and one that focuses the
  // field again is not undone afterwards.
  drop_focus();
  invoke_bindings(on_end_edit, ui_system::registry(scene_ref()), "onEndEdit of '" + object().path() + "'", nullptr);
}

// Returns how many characters were taken. Each is checked against the text as it grows: with limit
// 5, "abcd" and the caret at the end, typing "xyz" adds just the x and returns 1. The bindings run
// once for the whole insertion, and not at all if nothing was taken.
int input_field::insert(std::string_view typed) {
  std::vector<char32_t> cps = decode_utf8(text_);
  caret_ = std::clamp(caret_, 0, static_cast<int>(cps.size()));
  int inserted = 0;
  for (char32_t c : decode_utf8(typed)) {
    if (!accepts(c, cps, caret_)) continue;
    cps.insert(cps.begin() + caret_, c);
    ++caret_;
    ++inserted;
  }
  if (inserted > 0) {
    text_ = encode_utf8(cps);
    changed();
  }
  return inserted;
}

void input_field::backspace() {
  std::vector<char32_t> cps = decode_utf8(text_);
  caret_ = std::clamp(caret_, 0, static_cast<int>(cps.size()));
  // Nothing lies before the caret, so the text stays and no change is announced.
  if (caret_ == 0) return;
  cps.erase(cps.begin() + caret_ - 1);
  --caret_;
  text_ = encode_utf8(cps);
  changed();
}

void input_field::delete_forward() {
  std::vector<char32_t> cps = decode_utf8(text_);
  caret_ = std::clamp(caret_, 0, static_cast<int>(cps.size()));
  if (caret_ == static_cast<int>(cps.size())) return;
  // The caret keeps its index and now stands before the following character.
  cps.erase(cps.begin() + caret_);
  text_ = encode_utf8(cps);
  changed();
}

void input_field::changed() {
  // The label is updated first, so bindings find the display matching the text.
  update_display();
  if (on_value_changed.empty()) return;
  invoke_bindings(on_value_changed, ui_system::registry(scene_ref()), "onValueChanged of '" + object().path() + "'",
                  nullptr);
}

// Runs onSubmit while the field may still have focus, then drops it and runs onEndEdit even if
// onSubmit failed. The result is true when both succeed; otherwise their messages are joined with
// "; ".
bool input_field::submit(std::string* error) {
  const std::string where = " of '" + object().path() + "'";
  std::string submit_error, end_error;
  const bool submitted = invoke_bindings(on_submit, ui_system::registry(scene_ref()), "onSubmit" + where, &submit_error);
  if (focused_) drop_focus();
  const bool ended = invoke_bindings(on_end_edit, ui_system::registry(scene_ref()), "onEndEdit" + where, &end_error);
  if (error && !(submitted && ended))
    *error = submit_error + (!submit_error.empty() && !end_error.empty() ? "; " : "") + end_error;
  return submitted && ended;
}

void input_field::read_keyboard(const input_state& in) {
  if (!focused_) return;
  // Submit and escape end the frame's input here, so other keys pressed in the same frame are not
  // typed.
  if (in.key_down("return") || in.key_down("enter") || in.key_down("keypad enter")) {
    submit();
    return;
  }
  if (in.key_down("escape")) {
    unfocus();
    return;
  }
  if (in.key_down("backspace")) backspace();
  if (in.key_down("delete")) delete_forward();
  if (in.key_down("left")) set_caret_position(caret_ - 1);
  if (in.key_down("right")) set_caret_position(caret_ + 1);
  if (in.key_down("home")) set_caret_position(0);
  if (in.key_down("end")) set_caret_position(static_cast<int>(decode_utf8(text_).size()));
  // Typing comes after the caret moves: with "abc" and the caret at the end, left and x in one
  // frame give "abxc".
  if (const std::string typed = typed_this_frame(in); !typed.empty()) insert(typed);
}

// The placeholder is active exactly while the text is empty. Both targets are optional and are
// touched only when they differ.
void input_field::update_display() {
  if (text_label* label = text_component.get(); label && label->get_text() != text_)
    label->set_text(text_);
  if (game_object* ph = placeholder.get(); ph && ph->active_self() != text_.empty())
    ph->set_active(text_.empty());
}

void input_field::on_enabled() {
  // A copy of a focused field does not have the keyboard.
  auto* ui = scene_ref().system<ui_system>();
  if (focused_ && (!ui || ui->focused_field() != this)) focused_ = false;
  // Brings the label up to date with text set through set_text or the fields, which do not refresh
  // it themselves.
  update_display();
}

void input_field::on_disabled() {
  // Hidden with its panel, the field lets the keyboard go without ending an edit.
  if (focused_) drop_focus();
}

// A press on a field that already has focus leaves its caret in place, since focus returns early.
void input_field::on_pointer_down(const pointer_event&) { focus(); }

}  // namespace engine
