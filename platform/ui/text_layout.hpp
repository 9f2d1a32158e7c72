#pragma once
// Places the glyphs of a text label inside its screen rect: line breaks, wrapping, alignment.

#include <string_view>
#include <vector>

#include "platform/render/rect.hpp"
#include "platform/render/ui_draw_list.hpp"
#include "platform/ui/text_label.hpp"

namespace engine {

struct glyph_page;
class font_atlas;

struct text_layout_input {
  std::string_view text;
  rect screen;         // pixels
  float pixel_size;    // font size times the canvas scale
  text_anchor alignment = text_anchor::upper_left;
  bool wrap = true;
  float line_spacing = 1;
};

struct text_layout_result {
  int pixel_size = 0;               // the atlas page used
  std::vector<ui_glyph_quad> glyphs;  // visible glyphs, in reading order
  // Pen position on the baseline before character i, for i in 0..count (count = after the last).
  std::vector<vec2> caret_stops;
  float line_height = 0;
  float ascent = 0;
  int line_count = 0;
};

void layout_text(font_atlas& font, const text_layout_input& in, text_layout_result& out);

}  // namespace engine
