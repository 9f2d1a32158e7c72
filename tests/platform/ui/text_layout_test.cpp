/*
 * Checks text layout and the glyph atlas behind it, using the real shared UI font. The tests lay a
 * string out in a box and inspect the resulting glyph rectangles, line count and caret stops.
 * Expected positions are mostly given as ranges, because they depend on the font's own metrics.
 * The last tests follow the glyphs' texture coordinates into the atlas and check UTF-8 conversion
 * on its own.
 */
#include "platform/ui/text_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/font_atlas.hpp"

namespace {

using engine::rect;
using engine::text_anchor;

// Throws when the font can't be loaded, so a test fails with the reason instead of using a null
// atlas.
engine::font_atlas& font() {
  std::string error;
  engine::font_atlas* f = engine::font_atlas::shared(&error);
  if (!f) throw std::runtime_error("the UI font is missing: " + error);
  return *f;
}

// Gives the smallest box around all glyphs. The limits start inverted so that the first glyph
// replaces them; a result without glyphs would give a negative size, so callers check the glyph
// count first.
rect run_bounds(const engine::text_layout_result& r) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& g : r.glyphs) {
    x0 = std::min(x0, g.screen.x);
    y0 = std::min(y0, g.screen.y);
    x1 = std::max(x1, g.screen.x + g.screen.w);
    y1 = std::max(y1, g.screen.y + g.screen.h);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

engine::text_layout_result lay(std::string_view text, rect box, float size, text_anchor a, bool wrap = true) {
  engine::text_layout_result out;
  engine::layout_text(font(), {text, box, size, a, wrap, 1}, out);
  return out;
}

TEST(TextLayout, AlignmentPlacesTheRunInsideTheRect) {
  const rect box{100, 100, 400, 200};
  struct align_case {
    text_anchor anchor;
    float want_x;  // where the run's left, centre or right lies
    float want_y;  // where the run's top, middle or bottom lies
  };
  const align_case cases[] = {
      {text_anchor::upper_left, 100, 300},  {text_anchor::middle_center, 300, 200},
      {text_anchor::lower_right, 500, 100}, {text_anchor::upper_right, 500, 300},
      {text_anchor::lower_left, 100, 100},
  };
  for (const auto& c : cases) {
    const auto r = lay("HHHH", box, 40, c.anchor);
    ASSERT_EQ(r.glyphs.size(), 4u);
    const rect b = run_bounds(r);
    // Anchors are numbered row by row from the upper left: lower_right is 8, which gives column 8
    // % 3 = 2 and row 8 / 3 = 2.
    const int col = static_cast<int>(c.anchor) % 3, row = static_cast<int>(c.anchor) / 3;
    const float x = col == 0 ? b.x : col == 1 ? b.x + b.w / 2 : b.x + b.w;
    // Side bearings and the space above capitals keep glyphs a few pixels off the edges.
    EXPECT_NEAR(x, c.want_x, 6) << "anchor " << static_cast<int>(c.anchor);
    if (row == 0) {
      EXPECT_LE(b.y + b.h, c.want_y) << "anchor " << static_cast<int>(c.anchor);
    }
    // The run must hang close below the top edge as well: with the edge at 300 its top has to lie
    // above 284.
    if (row == 0) {
      EXPECT_GT(b.y + b.h, c.want_y - 16) << "anchor " << static_cast<int>(c.anchor);
    }
    if (row == 1) {
      EXPECT_NEAR(b.y + b.h / 2, c.want_y, 8) << "anchor " << static_cast<int>(c.anchor);
    }
    if (row == 2) {
      EXPECT_GE(b.y, c.want_y) << "anchor " << static_cast<int>(c.anchor);
    }
    if (row == 2) {
      EXPECT_LT(b.y, c.want_y + 16) << "anchor " << static_cast<int>(c.anchor);
    }
  }
}

TEST(TextLayout, LinesBreakAtNewlinesAndWrapAtSpaces) {
  struct lines_case {
    std::string_view text;
    float width;
    bool wrap;
    int lines;
  };
  // An empty line between two newlines counts, so the fourth text has 4 lines. A word wider than
  // the box is left whole on one line, and empty text still has one line for the caret to stand
  // on.
  const lines_case cases[] = {
      {"one two three", 1000, true, 1}, {"one two three", 90, true, 3}, {"one two three", 90, false, 1},
      {"a\nb\n\nc", 1000, true, 4},     {"unbreakableword", 20, true, 1}, {"", 100, true, 1},
  };
  for (const auto& c : cases) {
    const auto r = lay(c.text, {0, 0, c.width, 500}, 24, text_anchor::upper_left, c.wrap);
    EXPECT_EQ(r.line_count, c.lines) << '"' << c.text << "\" in " << c.width;
    // There is one stop before each byte and one after the last, even where a newline or a wrapped
    // space draws nothing. All these texts are ASCII, so bytes and characters are the same here.
    EXPECT_EQ(r.caret_stops.size(), c.text.size() + 1) << c.text;
  }
  // A wrapped word starts its line at the left edge, one line below.
  const auto r = lay("one two", {0, 0, 60, 500}, 24, text_anchor::upper_left);
  // Index 4 is the place before the "t" of "two", just after the space where the line breaks.
  EXPECT_EQ(r.caret_stops[4].x, 0);
  // The y axis points up, so the first line has the larger y.
  EXPECT_NEAR(r.caret_stops[0].y - r.caret_stops[4].y, r.line_height, 1);
}

TEST(TextLayout, GlyphsScaleWithThePixelSizeAndMissingCharactersShowAsReplacement) {
  const auto small = lay("W", {0, 0, 500, 500}, 20, text_anchor::lower_left);
  const auto big = lay("W", {0, 0, 500, 500}, 40, text_anchor::lower_left);
  ASSERT_EQ(small.glyphs.size(), 1u);
  ASSERT_EQ(big.glyphs.size(), 1u);
  EXPECT_NEAR(big.glyphs[0].screen.w / small.glyphs[0].screen.w, 2, 0.15f);
  EXPECT_EQ(small.pixel_size, 20);
  EXPECT_EQ(big.pixel_size, 40);

  const auto missing = lay("\xe4\xb8\xad", {0, 0, 500, 500}, 20, text_anchor::lower_left);  // a CJK character
  const auto question = lay("?", {0, 0, 500, 500}, 20, text_anchor::lower_left);
  ASSERT_EQ(missing.glyphs.size(), 1u);
  // Three bytes make up one character, so one glyph is expected, and equal texture coordinates
  // show that it is the question mark's picture.
  EXPECT_EQ(missing.glyphs[0].uv, question.glyphs[0].uv);
}

TEST(TextLayout, AtlasHoldsInkWhereTheGlyphsPointIntoIt) {
  const auto r = lay("Ag", {0, 0, 500, 500}, 32, text_anchor::lower_left);
  const engine::texture& atlas = *font().page(r.pixel_size).atlas;
  // The bounds are asserted before the pixels are read, because the loop below turns them straight
  // into atlas positions.
  for (const auto& g : r.glyphs) {
    ASSERT_GE(g.uv.x, 0);
    ASSERT_LE(g.uv.x + g.uv.w, 1);
    ASSERT_GE(g.uv.y, 0);
    ASSERT_LE(g.uv.y + g.uv.h, 1);
    int ink = 0;
    const int x0 = static_cast<int>(g.uv.x * atlas.width()), y0 = static_cast<int>(g.uv.y * atlas.height());
    const int x1 = static_cast<int>((g.uv.x + g.uv.w) * atlas.width());
    const int y1 = static_cast<int>((g.uv.y + g.uv.h) * atlas.height());
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += atlas.get_pixel32(x, y).a > 128;
    // More than a tenth of the glyph's cell must be mostly opaque; coordinates that pointed at an
    // empty part of the atlas would count almost nothing.
    EXPECT_GT(ink, (x1 - x0) * (y1 - y0) / 10) << "glyph at uv " << g.uv.x << "," << g.uv.y;
  }
}

TEST(Utf8, DecodesAndEncodesAndReplacesMalformedBytes) {
  EXPECT_EQ(engine::decode_utf8("a\xc3\xa9\xe2\x82\xac"), (std::vector<char32_t>{U'a', 0xE9, 0x20AC}));
  EXPECT_EQ(engine::decode_utf8("\xc3"), std::vector<char32_t>{0xFFFD});
  // A lead byte without its continuation becomes one U+FFFD, and the byte that follows is still
  // decoded as a character of its own.
  EXPECT_EQ(engine::decode_utf8("\xc3x"), (std::vector<char32_t>{0xFFFD, U'x'}));
  EXPECT_EQ(engine::encode_utf8({U'a', 0xE9, 0x20AC, 0x1F600}), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
}

}  // namespace
