/*
 * Checks the geometry that turns UI draw commands into triangles: cutting a rect for a linear
 * fill, outlining a radial fill, and gathering vertices into batches. The two cutters are tried
 * alone first, the linear one on a pixel rect with its uv and the radial one on the unit square;
 * then build() is run over whole draw lists. Area serves as the measure for radial shapes, since
 * it does not depend on how many points an outline uses.
 */
#include "platform/render/ui_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using engine::fill_method;
using engine::rect;
using engine::vec2;

// Adds up the triangles that share point 0; fewer than three points give 0. Taking each triangle's
// absolute area makes the winding irrelevant, but overlapping triangles add up instead of
// cancelling, so a fan that folds back shows as too large.
float polygon_area(const std::vector<vec2>& fan) {
  float a = 0;
  for (std::size_t i = 2; i < fan.size(); ++i) {
    const vec2 u = fan[i - 1] - fan[0], v = fan[i] - fan[0];
    a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
  }
  return a;
}

float triangles_area(const engine::ui_geometry& g) {
  float a = 0;
  // Vertices are read as separate triangles, three at a time. Writing i + 2 < size keeps an empty
  // list out, where size - 2 would wrap round in unsigned arithmetic.
  for (std::size_t i = 0; i + 2 < g.vertices.size(); i += 3) {
    const vec2 u = g.vertices[i + 1].position - g.vertices[i].position;
    const vec2 v = g.vertices[i + 2].position - g.vertices[i].position;
    a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
  }
  return a;
}

TEST(UiFill, LinearFillsCutTheRectAndItsUvTogether) {
  struct fill_case {
    fill_method method;
    int origin;
    rect screen, uv;
  };
  const rect full{100, 200, 40, 80};
  // The uv covers just the right half of the picture, so a cut that forgets the uv's own offset
  // shows. A quarter from the right keeps 40 x 0.25 = 10 pixels from x = 130, and uv 0.125 wide
  // from 0.5 + 0.375 = 0.875.
  const rect full_uv{0.5f, 0, 0.5f, 1};
  const fill_case cases[] = {
      {fill_method::horizontal, 0, {100, 200, 10, 80}, {0.5f, 0, 0.125f, 1}},
      {fill_method::horizontal, 1, {130, 200, 10, 80}, {0.875f, 0, 0.125f, 1}},
      {fill_method::vertical, 0, {100, 200, 40, 20}, {0.5f, 0, 0.5f, 0.25f}},
      {fill_method::vertical, 1, {100, 260, 40, 20}, {0.5f, 0.75f, 0.5f, 0.25f}},
      {fill_method::none, 0, full, full_uv},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin);
    const auto cut = engine::cut_linear_fill(full, full_uv, c.method, c.origin, 0.25f);
    EXPECT_EQ(cut.screen, c.screen);
    EXPECT_EQ(cut.uv, c.uv);
  }
  // Amounts outside 0 to 1 are clamped: 3 keeps the full rect and -1 leaves a height of 0.
  EXPECT_EQ(engine::cut_linear_fill(full, full_uv, fill_method::horizontal, 0, 3.0f).screen, full);
  EXPECT_EQ(engine::cut_linear_fill(full, full_uv, fill_method::vertical, 0, -1.0f).screen.h, 0);
}

// The sweep is by angle, as a clock hand: the cut ends at amount x 360 degrees from the
// origin, and at whole eighths (corners and edge midpoints) the area is the amount too.
TEST(UiFill, RadialFillSweepsItsAngleFromItsOrigin) {
  const float origin_degrees[] = {270, 0, 90, 180};  // bottom, right, top, left
  // 0.1, 0.4 and 0.8 are not whole eighths, so for them the end angle is checked but not the area.
  const float amounts[] = {0.1f, 0.125f, 0.25f, 0.4f, 0.5f, 0.75f, 0.8f, 1.0f};
  for (int origin = 0; origin < 4; ++origin)
    for (bool clockwise : {true, false})
      for (float amount : amounts) {
        SCOPED_TRACE(testing::Message() << "origin " << origin << (clockwise ? " cw " : " ccw ") << amount);
        const auto fan = engine::radial_fill_outline(origin, amount, clockwise);
        ASSERT_GE(fan.size(), 3u);
        // The outline lies in the unit square, and its last point, seen from the middle, gives the
        // angle where the sweep stopped.
        const vec2 end = fan.back() - vec2{0.5f, 0.5f};
        const float want = origin_degrees[origin] + (clockwise ? -360.0f : 360.0f) * amount;
        const float got = std::atan2(end.y, end.x) * engine::rad2deg;
        // atan2 answers within -180 to 180 while the wanted angle can pass that: from the left,
        // counter-clockwise by 0.75, it is 180 + 270 = 450 against 90. The remainder folds the
        // whole turn away.
        EXPECT_NEAR(std::remainder(got - want, 360.0f), 0, 1e-3f);
        const float eighths = amount * 8;
        // Each eighth of the square is a triangle of area 0.5 x 0.5 / 2 = 0.125. Between them area
        // and angle part: 0.1 of a turn is 36 degrees but covers only about 0.091.
        if (std::abs(eighths - std::round(eighths)) < 1e-5f) {
          EXPECT_NEAR(polygon_area(fan), amount, 1e-5f);
        }
        for (vec2 p : fan) {
          EXPECT_GE(std::min(p.x, p.y), -1e-5f);
          EXPECT_LE(std::max(p.x, p.y), 1 + 1e-5f);
        }
      }
  EXPECT_TRUE(engine::radial_fill_outline(0, 0, true).empty());

  // From the top, a clockwise quarter is the top-right quadrant.
  const auto quarter = engine::radial_fill_outline(2, 0.25f, true);
  ASSERT_GE(quarter.size(), 3u);
  // Point 1 is where the sweep begins, the middle of the origin's side.
  EXPECT_NEAR(quarter[1].x, 0.5f, 1e-6f);
  EXPECT_NEAR(quarter[1].y, 1, 1e-6f);
  for (vec2 p : quarter) {
    EXPECT_GE(p.x, 0.5f - 1e-5f);
    EXPECT_GE(p.y, 0.5f - 1e-5f);
  }
  // From the bottom, counter-clockwise, the first eighth runs toward the right.
  const auto eighth = engine::radial_fill_outline(0, 0.125f, false);
  EXPECT_NEAR(eighth[1].x, 0.5f, 1e-6f);
  EXPECT_NEAR(eighth[1].y, 0, 1e-6f);
  // 45 degrees from the middle of the bottom side ends exactly in the corner (1, 0).
  EXPECT_NEAR(eighth.back().x, 1, 1e-5f);
  EXPECT_NEAR(eighth.back().y, 0, 1e-5f);
}

TEST(UiGeometry, RadialCommandBecomesAFanInPixels) {
  engine::ui_draw_list list;
  auto& cmd = list.add_quad({10, 10, 100, 50}, {1, 1, 1, 1});
  cmd.fill = fill_method::radial360;
  cmd.fill_amount = 0.375f;
  engine::ui_geometry g;
  g.build(list);
  // 0.375 is three whole eighths, so the area is the plain share of the rect: 1875 of 5000 square
  // pixels.
  EXPECT_NEAR(triangles_area(g), 0.375f * 100 * 50, 0.01f);
  for (const auto& v : g.vertices) {
    // Cutting must not shift the picture: a vertex's uv still follows from its place in the uncut
    // rect.
    EXPECT_NEAR(v.uv.x, (v.position.x - 10) / 100, 1e-5f);
    EXPECT_NEAR(v.uv.y, (v.position.y - 10) / 50, 1e-5f);
  }
}

TEST(UiGeometry, BatchesFollowTheListOrderAndSplitOnTextureOrClip) {
  engine::texture atlas(8, 8), picture(4, 4);
  engine::ui_draw_list list;
  list.add_quad({0, 0, 10, 10}, {1, 0, 0, 1});
  list.add_quad({10, 0, 10, 10}, {0, 1, 0, 1});            // same batch: plain colour
  list.add_quad({0, 0, 5, 5}, {1, 1, 1, 0});               // invisible: nothing
  list.add_quad({20, 0, 10, 10}, {1, 1, 1, 1}, &picture);  // new texture
  list.begin_text({0, 50, 100, 20}, {0, 0, 0, 1}, &atlas);
  list.add_glyph({0, 50, 8, 10}, {0, 0, 0.5f, 0.5f});
  list.add_glyph({8, 50, 8, 10}, {0.5f, 0, 0.5f, 0.5f});
  auto& clipped = list.begin_text({0, 80, 100, 20}, {0, 0, 0, 1}, &atlas);
  clipped.clipped = true;
  clipped.clip = {0, 80, 50, 20};
  list.add_glyph({0, 80, 8, 10}, {0, 0, 0.5f, 0.5f});

  engine::ui_geometry g;
  g.build(list);
  // The transparent quad leaves no batch and does not split its neighbours. The two texts share
  // the atlas but differ in their clip, so they stay apart.
  ASSERT_EQ(g.batches.size(), 4u);
  EXPECT_EQ(g.batches[0].tex, nullptr);
  EXPECT_EQ(g.batches[0].count, 12u);
  EXPECT_EQ(g.batches[1].tex, &picture);
  EXPECT_EQ(g.batches[2].tex, &atlas);
  EXPECT_EQ(g.batches[2].count, 12u);  // two glyphs
  EXPECT_TRUE(g.batches[3].clipped);
  // Batches lie end to end in the vertex list, six vertices to a quad or glyph: they start at 0,
  // 12, 18 and 30, and the list ends at 36.
  EXPECT_EQ(g.batches[3].first, g.batches[2].first + 12);
  EXPECT_EQ(g.vertices.size(), 12u + 6 + 12 + 6);
  // The second glyph's uv reached its vertices.
  EXPECT_FLOAT_EQ(g.vertices[g.batches[2].first + 6].uv.x, 0.5f);

  // The same object is built again, so build() has to drop what the previous list left behind.
  g.build(engine::ui_draw_list{});
  EXPECT_TRUE(g.vertices.empty());
  EXPECT_TRUE(g.batches.empty());
}

TEST(UiDrawList, GlyphsNeedATextCommand) {
  engine::ui_draw_list list;
  EXPECT_THROW(list.add_glyph({}, {}), std::logic_error);
  // It is the latest command that counts: a plain quad cannot take glyphs any more than an empty
  // list can.
  list.add_quad({}, {});
  EXPECT_THROW(list.add_glyph({}, {}), std::logic_error);
}

}  // namespace
