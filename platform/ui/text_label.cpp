/*
 * Passes a label's settings to a field visitor after those of its graphic base, and keeps the font
 * size at 1 or more.
 */
#include "platform/ui/text_label.hpp"

#include <algorithm>
#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, 9> anchor_names{
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
}

std::span<const std::string_view> enum_names(text_anchor) { return anchor_names; }

void text_label::fields(field_visitor& v) {
  graphic_fields(v);
  field(v, "text", text_);
  field(v, "fontSize", font_size_);
  field(v, "alignment", alignment_);
  field(v, "wrap", wrap_);
  field(v, "lineSpacing", line_spacing_);
  // The visitor may have written the member directly, so it goes through the setter's limit: 0
  // becomes 1.
  set_font_size(font_size_);
}

void text_label::set_font_size(int s) { font_size_ = std::max(1, s); }

}  // namespace engine
