/*
 * Places the glyphs of one text inside a screen rect. The UTF-8 text is decoded to code points and
 * split into line spans; each span is then measured, aligned and walked with a pen that leaves
 * glyph rects and caret stops. Indices count code points, not bytes, and measuring uses the same
 * scaled advances and kerning as drawing.
 */
#include "platform/ui/text_layout.hpp"

#include <cmath>

#include "platform/ui/font_atlas.hpp"

namespace engine {

namespace {

struct line_span {
  std::size_t begin, end;  // end excludes the character that broke the line
};

class line_breaker {
 public:
  line_breaker(font_atlas& font, const glyph_page& page, float k, const std::vector<char32_t>& cps)
      : font_(font), page_(page), k_(k), cps_(cps) {}

  [[nodiscard]] float advance(std::size_t i) const {
    float a = page_.find(cps_[i]).advance;
    if (i > 0 && cps_[i - 1] != U'\n') a += font_.kerning(page_.pixel_size, cps_[i - 1], cps_[i]);
    return a * k_;
  }
  [[nodiscard]] float measure(std::size_t b, std::size_t e) const {
    float w = 0;
    // The first character of a line takes no kerning, as nothing stands before it on that line.
    for (std::size_t i = b; i < e; ++i) w += i == b ? page_.find(cps_[i]).advance * k_ : advance(i);
    return w;
  }
  // With characters 10 wide, no kerning and a width of 35, "ab cd" breaks at 'c', where the line
  // would reach 40: the spans are 0 to 2 and 3 to 5, and the space belongs to neither. A word with
  // no space before it on its line is not broken and runs past the edge.
  void split(bool wrap, float width, std::vector<line_span>& lines) const {
    lines.clear();
    std::size_t start = 0;
    std::size_t last_space = SIZE_MAX;
    for (std::size_t i = 0; i < cps_.size(); ++i) {
      const char32_t c = cps_[i];
      if (c == U'\n') {
        lines.push_back({start, i});
        start = i + 1;
        last_space = SIZE_MAX;
        continue;
      }
      // Break at the last space when this character would pass the right edge.
      if (wrap && width > 0 && c != U' ' && last_space != SIZE_MAX && measure(start, i + 1) > width) {
        lines.push_back({start, last_space});
        start = last_space + 1;
        last_space = SIZE_MAX;
      }
      if (c == U' ') last_space = i;
    }
    // Runs for empty text as well, so there is at least one line.
    lines.push_back({start, cps_.size()});
  }

 private:
  font_atlas& font_;
  const glyph_page& page_;
  float k_;
  const std::vector<char32_t>& cps_;
};

// Relies on text_anchor listing its values row by row, three to a row: middle_right is 5, so
// column 2 and row 1.
int column(text_anchor a) { return static_cast<int>(a) % 3; }
int row(text_anchor a) { return static_cast<int>(a) / 3; }

}  // namespace

void layout_text(font_atlas& font, const text_layout_input& in, text_layout_result& out) {
  out.glyphs.clear();
  out.caret_stops.clear();
  const int wanted = std::max(1, static_cast<int>(std::lround(in.pixel_size)));
  const glyph_page& page = font.page(wanted);
  // Above the largest page the glyphs are scaled up.
  const float k = in.pixel_size / static_cast<float>(page.pixel_size);
  out.pixel_size = page.pixel_size;
  out.ascent = page.ascent * k;
  out.line_height = page.line_height * k * in.line_spacing;

  // Kept between calls: a label whose text changes every frame lays out without allocating.
  thread_local std::vector<char32_t> cps;
  thread_local std::vector<line_span> lines;
  decode_utf8(in.text, cps);
  const line_breaker breaker(font, page, k, cps);
  breaker.split(in.wrap, in.screen.w, lines);
  out.line_count = static_cast<int>(lines.size());
  out.caret_stops.assign(cps.size() + 1, vec2{in.screen.x, in.screen.y});

  const float block = out.line_height * static_cast<float>(lines.size());
  // y grows upwards. For a rect from 0 to 100 and a block 40 high, the top is 100, 70 or 40 for
  // the upper, middle and lower rows.
  const float top = row(in.alignment) == 0   ? in.screen.y + in.screen.h
                    : row(in.alignment) == 1 ? in.screen.y + (in.screen.h + block) * 0.5f
                                             : in.screen.y + block;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const line_span& span = lines[l];
    const float width = breaker.measure(span.begin, span.end);
    const float slack = in.screen.w - width;
    float pen = in.screen.x + (column(in.alignment) == 0 ? 0 : column(in.alignment) == 1 ? slack * 0.5f : slack);
    // Whole pixels keep glyphs that are drawn one texel per pixel sharp.
    pen = std::round(pen);
    // Counted from the top for each line, so rounding errors do not add up down the block.
    const float baseline = std::round(top - out.ascent - out.line_height * static_cast<float>(l));
    for (std::size_t i = span.begin; i < span.end; ++i) {
      // Taking the plain advance off again leaves just the kerning with the character before.
      if (i > span.begin) pen += breaker.advance(i) - page.find(cps[i]).advance * k;
      out.caret_stops[i] = {pen, baseline};
      const glyph_info& g = page.find(cps[i]);
      if (g.size.x > 0 && g.size.y > 0)
        out.glyphs.push_back({{pen + g.offset.x * k, baseline + g.offset.y * k, g.size.x * k, g.size.y * k}, g.uv});
      pen += g.advance * k;
    }
    // This index is the space or newline that broke the line, or the end of the text, so each
    // caret position gets a stop.
    out.caret_stops[span.end] = {pen, baseline};
  }
}

}  // namespace engine
