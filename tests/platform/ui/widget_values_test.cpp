// Values that widgets keep within limits, whether code or scene data sets them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace {

// Writes one float field by name, as the scene loader does.
class float_writer final : public ui_test::field_writer_base {
 public:
  // The writer keeps only a view of the name, so the caller's characters must outlive it;
  // write_float passes literals through and uses the writer within one call.
  float_writer(std::string_view name, float value) : name_(name), value_(value) {}
  bool wrote = false;
  using field_writer_base::visit;
  // Overrides the float overload alone. The using declaration above keeps the base's other visit
  // overloads visible, which this one would otherwise hide. A field of that name but of another
  // type never reaches this code, so wrote stays false.
  void visit(std::string_view n, float& v) override {
    if (n == name_) {
      v = value_;
      wrote = true;
    }
  }

 private:
  std::string_view name_;
  float value_;
};

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure ends this
// helper only, and the calling test carries on.
void write_float(engine::component& c, std::string_view field, float value) {
  float_writer w(field, value);
  c.fields(w);
  ASSERT_TRUE(w.wrote) << "no field " << field;
}

TEST(ImageFill, AmountStaysWithinZeroAndOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct fill_case {
    float set;
    float want;
  };
  // NaN must come out as 0. It compares false with both limits, so a clamp built from plain
  // comparisons could let it through.
  const fill_case cases[] = {{0.25f, 0.25f}, {-0.5f, 0}, {1.5f, 1}, {nan, 0}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    // Each path gets a new image, so a value left by set_fill_amount cannot hide a scene write
    // that failed.
    engine::image by_code;
    by_code.set_fill_amount(c.set);
    EXPECT_EQ(by_code.fill_amount(), c.want) << "set_fill_amount(" << c.set << ")";
    engine::image by_scene;
    write_float(by_scene, "fillAmount", c.set);
    EXPECT_EQ(by_scene.fill_amount(), c.want) << "scene fillAmount " << c.set;
  }
}

TEST(SliderValue, StaysWithinItsRangeAndRoundsWhenAsked) {
  struct slider_case {
    const char* name;
    float min, max;
    bool whole;
    float set;
    float want;
  };
  // Rounding must not leave the range: with bounds 0.2 and 0.8, rounding 0.5 would give 0 or 1,
  // both outside, so 0.5 stays. With bounds 0.5 and 9.5, 0.6 is already inside and rounds to 1.
  const slider_case cases[] = {
      {"inside", 0, 100, false, 42.5f, 42.5f},
      {"below", 0, 100, false, -3, 0},
      {"above", 0, 100, false, 250, 100},
      {"whole rounds", 0, 10, true, 3.6f, 4},
      {"whole clamps then rounds", 0.5f, 9.5f, true, 0.6f, 1},
      {"no whole number in range", 0.2f, 0.8f, true, 0.5f, 0.5f},
      {"reversed bounds", 10, 0, false, 20, 10},
  };
  for (const auto& c : cases) {
    engine::slider s;
    // The value goes in last, so it is judged against the row's own range and rounding mode.
    s.set_range(c.min, c.max);
    s.set_whole_numbers(c.whole);
    s.set_value(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.want) << c.name;
  }
}

TEST(SliderValue, SceneValueAndRangeChangesAreClamped) {
  engine::slider s;
  write_float(s, "maxValue", 50);
  // The maximum is already 50 here, so 80 is cut to 50 on its way in.
  write_float(s, "value", 80);
  EXPECT_FLOAT_EQ(s.value(), 50);
  // Narrowing the range alone must pull the stored 50 down to 20, with no new set_value.
  s.set_range(0, 20);
  EXPECT_FLOAT_EQ(s.value(), 20);
}

TEST(SliderValue, FillAndHandleFollowTheValue) {
  ui_test::ui_fixture ui;
  engine::game_object& bar = ui.element("Bar", nullptr, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 20}});
  engine::game_object& fill =
      ui.element("Fill", &bar, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  engine::game_object& handle = ui.element("Handle", &bar, {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {10, 0}});
  auto& s = bar.add_component<engine::slider>();
  s.fill_rect = fill.get_component<engine::rect_layout>();
  s.handle_rect = handle.get_component<engine::rect_layout>();
  s.set_range(0, 10);
  s.set_value(2.5f);
  ui.start();
  // 2.5 of 10 is a quarter, so the fill takes 50 of the bar's 200 units and the handle sits at 100
  // + 50 = 150.
  EXPECT_EQ(ui_test::ui_fixture::screen_rect(fill), (engine::rect{100, 100, 50, 20}));
  EXPECT_EQ(ui_test::ui_fixture::screen_rect(handle).center().x, 150);

  s.direction = engine::slider_direction::right_to_left;
  s.set_value(7.5f);  // three quarters, filled from the right
  // The bar ends at 300 and three quarters of it is 150, so the fill starts at 300 - 150. The
  // handle is at 150 again, because a quarter from the left and three quarters from the right are
  // the same point.
  EXPECT_EQ(ui_test::ui_fixture::screen_rect(fill), (engine::rect{150, 100, 150, 20}));
  EXPECT_EQ(ui_test::ui_fixture::screen_rect(handle).center().x, 150);
}

TEST(SliderValue, DraggingAlongTheBarSetsTheValue) {
  ui_test::ui_fixture ui;
  engine::game_object& bar = ui.element("Bar", nullptr, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 20}});
  auto& s = bar.add_component<engine::slider>();
  s.set_range(0, 100);
  s.set_whole_numbers(true);
  ui.start();
  ui.press(0, {150, 110});
  // The bar spans x 100 to 300, so a press at 150 is 50 / 200 of the range, or 25. The move to 154
  // gives 54 / 200, or 27.
  EXPECT_FLOAT_EQ(s.value(), 25);
  ui.move(0, {154, 110});  // a small move already counts: a slider follows at once
  EXPECT_FLOAT_EQ(s.value(), 27);
  ui.move(0, {900, 110});
  EXPECT_FLOAT_EQ(s.value(), 100);
  ui.release(0, {900, 110});
  s.interactable = false;
  // A tap at 110 would mean 5 on a slider that responds, so the value staying at 100 shows the tap
  // was ignored.
  ui.tap({110, 110});
  EXPECT_FLOAT_EQ(s.value(), 100);
}

}  // namespace
