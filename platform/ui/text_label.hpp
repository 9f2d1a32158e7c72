#pragma once
// A UI text label, drawn in DejaVu Sans from a glyph atlas. Lines break at '\n' and, when
// wrapping is on, at spaces before the rect's right edge.

#include <span>
#include <string>
#include <string_view>

#include "platform/ui/graphic.hpp"

namespace engine {

enum class text_anchor {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right,
};
[[nodiscard]] std::span<const std::string_view> enum_names(text_anchor);

class text_label : public behaviour<text_label, graphic> {
 public:
  static constexpr std::string_view component_name = "Text";

  // A label is not hit by the pointer unless the scene asks: labels lie over pads and buttons.
  text_label() { raycast_target_ = false; }

  void fields(field_visitor& v) override;

  [[nodiscard]] const std::string& get_text() const { return text_; }
  void set_text(std::string t) { text_ = std::move(t); }
  // Canvas units (pixels at the reference resolution); at least 1.
  [[nodiscard]] int font_size() const { return font_size_; }
  void set_font_size(int s);
  [[nodiscard]] text_anchor alignment() const { return alignment_; }
  void set_alignment(text_anchor a) { alignment_ = a; }
  [[nodiscard]] bool wrap() const { return wrap_; }
  void set_wrap(bool w) { wrap_ = w; }
  // Line height as a multiple of the font's own line height.
  [[nodiscard]] float line_spacing() const { return line_spacing_; }
  void set_line_spacing(float s) { line_spacing_ = s; }

 private:
  std::string text_;
  int font_size_ = 14;
  text_anchor alignment_ = text_anchor::upper_left;
  bool wrap_ = true;
  float line_spacing_ = 1;
};

}  // namespace engine
