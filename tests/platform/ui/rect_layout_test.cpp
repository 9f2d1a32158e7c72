/*
 * Checks how anchors, pivots and the canvas scale turn into screen rectangles, and how changes
 * made later feed back into the layout. The tests build elements through the fixture, start the
 * scene and compare screen rects, whose y grows upwards. Some changes are followed by a frame
 * before the check, while others are read at once because they must take effect without one. The
 * scale formula is tested directly on a canvas, with no elements at all.
 */
#include "platform/ui/rect_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace {

using engine::rect;
using engine::vec2;
using ui_test::element_layout;

// Compares with a tolerance because scaled positions are floating-point results.
void expect_rect(const rect& got, const rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
  EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

rect scaled(const rect& r, float k) { return {r.x * k, r.y * k, r.w * k, r.h * k}; }

struct layout_case {
  const char* name;
  const char* parent;  // nullptr: the canvas
  element_layout layout;
  rect at_reference;   // expected screen rect at 720x1280
};

// Parents must stand before their children, since the test looks a parent up by name while it
// creates the elements. For top_right, x is 720 - 10 - 200 = 510 and y is 1280 - 10 - 100 = 1170.
// The last case hangs from its parent's right edge at 700, so its x is 700 - 50 = 650.
const layout_case layout_cases[] = {
    {"bottom_left", nullptr, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50}},
    {"top_right", nullptr, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}}, {510, 1170, 200, 100}},
    {"stretched", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {20, 20, 680, 1240}},
    {"top_bar", nullptr, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 100}}, {0, 1150, 720, 100}},
    {"centre", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, -100}, {100, 100}}, {360, 490, 100, 100}},
    {"corner_of_stretched", "stretched", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 50}}, {650, 20, 50, 50}},
};

TEST(RectLayout, AnchorsAndPivotFollowTheScreenSize) {
  ui_test::ui_fixture ui;
  std::map<std::string, engine::game_object*> made;
  for (const auto& c : layout_cases)
    made[c.name] = &ui.element(c.name, c.parent ? made.at(c.parent) : nullptr, c.layout);
  ui.start();

  // The same elements are kept for both sizes, so the second pass also shows that a resize moves
  // what was already placed.
  for (float k : {1.0f, 2.0f}) {
    ui.input.set_screen_size(static_cast<int>(720 * k), static_cast<int>(1280 * k));
    ui.step();
    for (const auto& c : layout_cases) {
      const std::string what = std::string(c.name) + " at scale " + std::to_string(k);
      engine::game_object& o = *made.at(c.name);
      const rect want = scaled(c.at_reference, k);
      expect_rect(ui_test::ui_fixture::screen_rect(o), want, what);
      // The world position is the pivot on the screen, so point queries and 2D colliders agree.
      const engine::vec3 p = o.get_transform().position();
      // For centre at scale 1 the pivot lies at 360 + 0.5 * 100 = 410 across and 490 + 0.5 * 100 =
      // 540 up.
      EXPECT_NEAR(p.x, want.x + c.layout.pivot.x * want.w, 1e-3f) << what;
      EXPECT_NEAR(p.y, want.y + c.layout.pivot.y * want.h, 1e-3f) << what;
    }
  }
}

TEST(RectLayout, ACanvasShownLaterIsLaidOutTheMomentItAppears) {
  ui_test::ui_fixture ui;
  engine::game_object& menu = ui.s.create_object("Menu");
  menu.add_component<engine::canvas>();
  // Hidden before the scene starts, so the first frame runs while this canvas is inactive.
  menu.set_active(false);
  engine::game_object& o = ui.element("Start", &menu, {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}});
  ui.input.set_screen_size(1440, 2560);
  ui.start();
  menu.set_active(true);
  // The canvas scale is 2 here, which doubles the offset of 10 to 20 and the size to 200x100. No
  // frame runs after the activation.
  expect_rect(ui_test::ui_fixture::screen_rect(o), {1440 - 20 - 200, 20, 200, 100}, "right after activation");
}

TEST(RectLayout, CanvasScaleBlendsWidthAndHeightMatch) {
  struct scale_case {
    vec2 screen;
    float match;
    float want;
  };
  // The width and height ratios to 720x1280 are blended as powers: 1440x1280 has ratios 2 and 1,
  // so a match of 0.5 gives 2^0.5 * 1^0.5, the square root of 2. A match of 0 takes the width
  // ratio alone and 1 takes the height ratio alone.
  const scale_case cases[] = {
      {{720, 1280}, 0.5f, 1},          {{1440, 2560}, 0.5f, 2},   {{1440, 1280}, 0, 2},
      {{1440, 1280}, 1, 1},            {{1440, 1280}, 0.5f, std::sqrt(2.0f)},
      {{360, 1280}, 0, 0.5f},
  };
  engine::scene s;
  auto& c = s.create_object("Canvas").add_component<engine::canvas>();
  for (const auto& sc : cases) {
    c.match_width_or_height = sc.match;
    EXPECT_NEAR(c.scale_for(sc.screen), sc.want, 1e-4f) << sc.screen.x << "x" << sc.screen.y << " match " << sc.match;
  }
  c.scale_mode = engine::canvas_scale_mode::constant_pixel_size;
  c.scale_factor = 3;
  // In this mode the screen size has no say; the factor is returned as set.
  EXPECT_FLOAT_EQ(c.scale_for({100, 100}), 3);
}

TEST(RectLayout, TransformMovedByCodeBecomesTheAnchoredPosition) {
  ui_test::ui_fixture ui;
  engine::game_object& o = ui.element("label", nullptr, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}});
  ui.start();
  auto r = o.get_component<engine::rect_layout>();

  // A tween or a script moves the local position; layout must not snap it back.
  engine::transform& t = o.get_transform();
  t.set_local_position(t.local_position() + engine::vec3(5, 7, 0));
  // Read before the next frame: the move of (5, 7) must already be part of the anchored position,
  // 10 + 5 and 20 + 7.
  EXPECT_EQ(r->anchored_position(), vec2(15, 27));
  ui.step();
  expect_rect(ui_test::ui_fixture::screen_rect(o), {15, 27, 100, 50}, "after a frame");

  ui.input.set_screen_size(1440, 2560);
  ui.step();
  expect_rect(ui_test::ui_fixture::screen_rect(o), {30, 54, 200, 100}, "after the screen grew");

  r->set_anchored_position({0, 0});
  // Checked without a frame, so the setter itself has to place the element, still at scale 2.
  expect_rect(ui_test::ui_fixture::screen_rect(o), {0, 0, 200, 100}, "after set_anchored_position");
}

TEST(RectLayout, SetSizeOfStretchedElementAccountsForTheAnchorSpan) {
  ui_test::ui_fixture ui;
  engine::game_object& o = ui.element("bar", nullptr, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40}});
  ui.start();
  auto r = o.get_component<engine::rect_layout>();
  r->set_size({300, 60});
  EXPECT_EQ(r->size(), vec2(300, 60));
  // The anchors span the full canvas width, and the delta is what is added to that span: 300 - 720
  // = -420. The anchors do not span the height, so there the delta equals the size.
  EXPECT_EQ(r->size_delta(), vec2(300 - 720, 60));
}

TEST(RectLayout, ContainsScreenPointIsHalfOpenAndFollowsScale) {
  ui_test::ui_fixture ui;
  engine::game_object& o = ui.element("box", nullptr, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {50, 50}});
  ui.start();
  auto r = o.get_component<engine::rect_layout>();
  EXPECT_TRUE(r->contains_screen_point({100, 100}));
  EXPECT_TRUE(r->contains_screen_point({149.5f, 149.5f}));
  // The left and bottom edges belong to the box but the right and top ones do not, so boxes that
  // touch never both claim a point on the shared edge.
  EXPECT_FALSE(r->contains_screen_point({150, 120}));
  EXPECT_FALSE(r->contains_screen_point({99, 120}));
  // A scaled element grows around its pivot.
  o.get_transform().set_local_scale({2, 2, 1});
  // The pivot is the lower-left corner, so doubling makes the box cover 100..200.
  EXPECT_TRUE(r->contains_screen_point({190, 190}));
}

}  // namespace
