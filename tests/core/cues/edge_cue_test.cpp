/*
 * Checks place_edge_cue on view-space points, with x to the right, y up and z ahead of the eye.
 * Points inside the view want no arrow; the rest get a heading and a pixel kept off the screen's
 * edges. The tests share one screen, one pair of half-angle tangents and one margin, and the
 * expected pixels follow from them.
 */
#include "core/cues/edge_cue.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::vec2;
using engine::vec3;

// A 720 x 1280 portrait view with a 60 degree vertical field.
const vec2 screen{720, 1280};
const float tan_v = std::tan(30.0f * 3.14159265f / 180);
const vec2 tan_half{tan_v * 720 / 1280, tan_v};
constexpr float margin = 70;

TEST(EdgeCue, APointInsideTheViewWantsNoArrow) {
  // At depth 5 the view reaches 5 * 0.325 = 1.62 to each side and 5 * 0.577 = 2.89 up and down, so
  // the last two points lie just inside it.
  for (const vec3 v : {vec3{0, 0, 5}, vec3{1.5f, -2.5f, 5}, vec3{-1.6f, 2.8f, 5}}) {
    SCOPED_TRACE(testing::Message() << v.x << " " << v.y << " " << v.z);
    EXPECT_TRUE(trackshot::place_edge_cue(v, tan_half, screen, margin).in_view);
  }
}

TEST(EdgeCue, APointOutOfViewGetsAnArrowOnTheEdgeItLiesBeyond) {
  struct row {
    const char* what;
    vec3 view;
    // Steps of 45 degrees from the right through up: 0 right, 2 up, 4 left, 6 down. {12, 20, 5}
    // points 59 degrees up from the right, nearest to step 1.
    int heading;
    vec2 pixel;  // a coordinate of -1 is not checked
  };
  const row rows[] = {
      {"right, level with the eye", {5, 0, 5}, 0, {720 - margin, 640}},
      {"left, level with the eye", {-5, 0, 5}, 4, {margin, 640}},
      {"straight above", {0, 20, 5}, 2, {360, 1280 - margin}},
      {"straight below", {0, -20, 5}, 6, {360, margin}},
      {"up and to the right", {12, 20, 5}, 1, {-1, -1}},
      {"behind, to the left", {-3, 0, -4}, 4, {margin, 640}},
      {"behind, to the right and a little up", {3, 0.5f, -4}, 0, {720 - margin, -1}},
      {"right behind the eye", {0, 0, -4}, 0, {720 - margin, 640}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const trackshot::edge_cue cue = trackshot::place_edge_cue(r.view, tan_half, screen, margin);
    EXPECT_FALSE(cue.in_view);
    EXPECT_EQ(cue.heading, r.heading);
    if (r.pixel.x >= 0) {
      EXPECT_NEAR(cue.pixel.x, r.pixel.x, 0.5f);
    }
    if (r.pixel.y >= 0) {
      EXPECT_NEAR(cue.pixel.y, r.pixel.y, 0.5f);
    }
    // Always inside the screen, at least the margin in from its edges.
    EXPECT_GE(cue.pixel.x, margin - 0.5f);
    EXPECT_LE(cue.pixel.x, 720 - margin + 0.5f);
    EXPECT_GE(cue.pixel.y, margin - 0.5f);
    EXPECT_LE(cue.pixel.y, 1280 - margin + 0.5f);
  }
}

TEST(EdgeCue, AnEnemyBehindAndToTheLeftStaysOnTheLeftWhateverItsHeight) {
  // Behind the eye the projection flips; the arrow must not.
  for (const float y : {-3.0f, 0.0f, 3.0f}) {
    const trackshot::edge_cue cue = trackshot::place_edge_cue({-2, y, -6}, tan_half, screen, margin);
    // A plain divide by depth gives -2 / -6, a positive x that would land right of the middle
    // column, 360.
    EXPECT_LT(cue.pixel.x, 360) << y;
  }
}

}  // namespace
