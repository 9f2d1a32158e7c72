/*
 * Checks that frame timings are averaged over a fixed window of recent frames, and that the
 * overlay drawn from them stays in the upper half of the screen.
 */
#include "platform/render/frame_stats.hpp"

#include <gtest/gtest.h>

namespace {

TEST(FrameStats, KeepsTheRecentWindowOfFrames) {
  engine::frame_stats st;
  // Without any frames the rate is 0, not the result of dividing by zero.
  EXPECT_EQ(st.fps(), 0);
  for (int i = 0; i < 100; ++i) st.add_frame(0.050, 0.010);  // pushed out below
  for (std::size_t i = 0; i < engine::frame_stats::window - 1; ++i) st.add_frame(0.010, 0.002);
  st.add_frame(0.040, 0.004);
  EXPECT_EQ(st.count(), engine::frame_stats::window);
  const double mean = (0.010 * (engine::frame_stats::window - 1) + 0.040) / engine::frame_stats::window * 1000;
  EXPECT_NEAR(st.mean_frame_ms(), mean, 1e-9);
  EXPECT_NEAR(st.fps(), 1000 / mean, 1e-6);
  EXPECT_NEAR(st.worst_frame_ms(), 40, 1e-9);
  // The mean is (2 * (window - 1) + 4) / window = 2 + 2 / window ms; leftover 10 ms draws would
  // raise it.
  EXPECT_LT(st.mean_draw_ms(), 2.1);
}

TEST(FrameStats, OverlayFitsTheTopOfSmallAndLargeScreens) {
  engine::frame_stats st;
  // Alternating 12 and 90 ms gives uneven frames, so the overlay has to fit with slow ones in the
  // window too.
  for (int i = 0; i < 200; ++i) st.add_frame(i % 2 ? 0.012 : 0.090, 0.003);
  for (engine::vec2 screen : {engine::vec2{270, 480}, engine::vec2{720, 1280}, engine::vec2{1440, 2560}}) {
    SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
    engine::ui_draw_list list;
    st.append_overlay(list, screen);
    ASSERT_GT(list.cmds.size(), engine::frame_stats::window);  // the panel, the text, a bar per frame
    for (const auto& c : list.cmds) {
      EXPECT_GE(c.screen.x, 0);
      EXPECT_LE(c.screen.x + c.screen.w, screen.x);
      // Screen y grows upward, so the upper half starts at screen.y / 2.
      EXPECT_GE(c.screen.y, screen.y / 2);
      EXPECT_LE(c.screen.y + c.screen.h, screen.y);
    }
  }
}

}  // namespace
