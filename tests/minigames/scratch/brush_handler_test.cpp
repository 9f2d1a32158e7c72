#include <gtest/gtest.h>

#include "minigames/scratch/BrushHandler.hpp"
#include "platform/diag/log.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/ui/image.hpp"
#include "scratch_fixture.hpp"

namespace {

using engine::vec2;
using scratch_test::scratch_fixture;

// A 100x100 brush whose centre starts at (200, 300), with a trigger over its rectangle.
struct BrushHandlerTest : ::testing::Test {
  scratch_fixture f;
  engine::game_object* brush_object = nullptr;
  trackshot::BrushHandler* brush = nullptr;

  void SetUp() override {
    brush_object = &f.element("Brush", {-160, -340}, {100, 100});
    brush_object->add_component<engine::image>();
    auto& trigger = brush_object->add_component<engine::box_collider_2d>();
    trigger.set_size({100, 100});
    trigger.set_is_trigger(true);
    brush = &brush_object->add_component<trackshot::BrushHandler>();
  }
  [[nodiscard]] vec2 brush_at() const { return vec2(brush_object->get_transform().position()); }
  engine::game_object& patch(const std::string& name, vec2 centre, const std::string& tag) {
    engine::game_object& o = f.element(name, centre - vec2{360, 640}, {40, 40});
    o.set_tag(tag);
    o.add_component<engine::box_collider_2d>().set_size({40, 40});
    return o;
  }
  // A drag from the brush's centre through the given points, a frame each.
  void drag(std::initializer_list<vec2> points) {
    f.press(brush_at());
    for (vec2 p : points) f.move(p);
  }
};

TEST_F(BrushHandlerTest, TheBrushFollowsTheDragFromWhereTheDragBegan) {
  f.start();
  engine::log::clear();
  drag({{215, 300}, {255, 330}});
  // The drag begins 15 pixels out, so the brush follows the next 40 and 30.
  EXPECT_EQ(brush_at(), (vec2{240, 330}));
  EXPECT_EQ(brush->lastMousePosition, (vec2{255, 330}));
  f.release({255, 330});
  bool began = false, ended = false;
  for (const auto& line : engine::log::lines()) {
    began = began || line.text == "Begin Drag";
    ended = ended || line.text == "End Drag";
  }
  EXPECT_TRUE(began);
  EXPECT_TRUE(ended);
}

// Its left edge may reach x = 0 but no corner may pass it; a refused move still moves the
// reference point, so the brush does not jump when the finger comes back.
TEST_F(BrushHandlerTest, TheBrushNeverLeavesTheScreenAndFollowsAgainWithoutAJump) {
  f.start();
  drag({{185, 300}, {50, 300}});
  EXPECT_EQ(brush_at(), (vec2{65, 300})) << "the 135 pixel move keeps the left edge on the screen";
  f.move({0, 300});
  EXPECT_EQ(brush_at(), (vec2{65, 300})) << "past the edge: refused";
  f.move({-40, 300});
  EXPECT_EQ(brush_at(), (vec2{65, 300}));
  f.move({10, 330});
  EXPECT_EQ(brush_at(), (vec2{115, 330})) << "this event's own 50 and 30 pixels, from where the finger was";
}

TEST_F(BrushHandlerTest, CornersOnTheFarEdgesCountAsOff) {
  f.start();
  auto rect = brush_object->get_component<engine::rect_layout>();
  struct probe {
    vec2 centre;
    bool inside;
  };
  for (const probe& p : {probe{{50, 50}, true}, probe{{669.9f, 1229.9f}, true}, probe{{670, 600}, false},
                         probe{{300, 1230}, false}, probe{{49.9f, 600}, false}}) {
    brush_object->get_transform().set_position({p.centre.x, p.centre.y, 0});
    EXPECT_EQ(brush->IsRectTransformInsideSreen(*rect), p.inside) << p.centre.x << ", " << p.centre.y;
  }
}

TEST_F(BrushHandlerTest, TouchingAnImagesObjectHidesItAndOtherObjectsStay) {
  engine::game_object& dust = patch("Dust", {300, 300}, "Images");
  engine::game_object& label = patch("Label", {300, 420}, "Untagged");
  f.start();
  drag({{215, 300}, {315, 300}});
  for (int i = 0; i < 3; ++i) f.step();
  EXPECT_FALSE(dust.active_self());
  f.release({315, 300});
  drag({{300, 315}, {300, 440}});
  for (int i = 0; i < 3; ++i) f.step();
  EXPECT_TRUE(label.active_self());
}

}  // namespace
