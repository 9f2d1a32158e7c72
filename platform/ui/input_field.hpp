#pragma once
// A text entry field: pressed, it takes the keyboard; typed characters go in at the caret,
// backspace and delete remove, left/right/home/end move the caret, enter submits.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/ui/pointer_listener.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_binding.hpp"

namespace engine {

class input_state;

// Which characters the field accepts.
enum class input_content { standard, integer_number, decimal_number, alphanumeric };
[[nodiscard]] std::span<const std::string_view> enum_names(input_content);

class input_field : public behaviour<input_field>, public pointer_listener {
 public:
  static constexpr std::string_view component_name = "InputField";

  // The label that shows the entry, and the object shown instead while it is empty.
  Ref<text_label> text_component;
  Ref<game_object> placeholder;
  input_content content_type = input_content::standard;
  // 0 means no limit; counted in characters.
  int character_limit = 0;
  bool interactable = true;
  std::vector<ui_binding> on_value_changed;
  // Enter was pressed.
  std::vector<ui_binding> on_submit;
  // Editing ended: enter, or the field lost the keyboard.
  std::vector<ui_binding> on_end_edit;

  void fields(field_visitor& v) override;

  [[nodiscard]] const std::string& text() const { return text_; }
  // Replaces the entry (filtered and cut to the limit) without running bindings.
  void set_text(std::string_view t);
  // Caret as a character index into text().
  [[nodiscard]] int caret_position() const { return caret_; }
  void set_caret_position(int c);

  [[nodiscard]] bool focused() const { return focused_; }
  void focus();
  // Ends editing: runs on_end_edit when it was focused.
  void unfocus();

  // Inserts at the caret what the content type and the limit allow; runs on_value_changed when
  // something went in. Returns the number of characters inserted.
  int insert(std::string_view typed);
  void backspace();
  void delete_forward();
  // Runs on_submit then on_end_edit and drops the keyboard. False with *error when a binding failed.
  bool submit(std::string* error = nullptr);

  // Applies this frame's key presses while focused.
  void read_keyboard(const input_state& in);
  // Shows the entry in the text component and the placeholder while empty.
  void update_display();

  void on_enabled() override;
  void on_disabled() override;
  void on_pointer_down(const pointer_event&) override;

 private:
  // Whether c may go in at index `at` of the entry cps.
  [[nodiscard]] bool accepts(char32_t c, const std::vector<char32_t>& cps, int at) const;
  void changed();
  void drop_focus();

  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
};

}  // namespace engine
