/*
 * Checks the conversion of window points, counted down from the top left, into drawable pixels
 * counted up from the bottom left, for positions and for motions.
 */
#include "platform/render/window_coords.hpp"

#include <gtest/gtest.h>

namespace {

using engine::vec2;

TEST(WindowCoords, TopLeftWindowPointsBecomeBottomLeftPixels) {
  struct coord_case {
    const char* what;
    vec2 point, window, drawable, pixel;
  };
  // The point is scaled first and then flipped from the last row: 640 gives 1279 - 640 = 639, and
  // on the dense screen 639.5 doubles to 1279 and gives 0.
  const coord_case cases[] = {
      {"top-left corner", {0, 0}, {720, 1280}, {720, 1280}, {0, 1279}},
      {"bottom-left corner", {0, 1279}, {720, 1280}, {720, 1280}, {0, 0}},
      {"middle", {360, 640}, {720, 1280}, {720, 1280}, {360, 639}},
      {"dense screen, points doubled", {100, 0}, {360, 640}, {720, 1280}, {200, 1279}},
      {"dense screen, bottom", {0, 639.5f}, {360, 640}, {720, 1280}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const vec2 p = engine::window_to_screen(c.point, c.window, c.drawable);
    EXPECT_FLOAT_EQ(p.x, c.pixel.x);
    EXPECT_FLOAT_EQ(p.y, c.pixel.y);
  }
}

TEST(WindowCoords, DownwardMotionIsNegativeOnScreen) {
  // A motion is scaled and its y negated, without the last-row offset that a position needs: 4 x 2
  // becomes -8.
  const vec2 m = engine::window_motion_to_screen({3, 4}, {360, 640}, {720, 1280});
  EXPECT_FLOAT_EQ(m.x, 6);
  EXPECT_FLOAT_EQ(m.y, -8);
}

}  // namespace
