// The UI is placed again only when something it is placed from changed; after every kind of
// change a frame must leave the elements where a full layout from scratch puts them.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/slider.hpp"
#include "ui_fixture.hpp"

namespace {

using ui_test::element_layout;

// A panel with a stretched child and a slider's track and fill.
struct small_ui : ui_test::ui_fixture {
  engine::game_object* panel = nullptr;
  engine::game_object* child = nullptr;
  engine::game_object* fill = nullptr;
  engine::slider* bar = nullptr;

  small_ui() {
    panel = &element("Panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {400, 300}});
    // Stretched over the panel's right half, so it follows the panel's size.
    child = &element("Child", panel, {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {0, 0}});
    auto& track = element("Track", panel, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 20}});
    fill = &element("Fill", &track, {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    bar = &track.add_component<engine::slider>();
    bar->fill_rect = fill->get_component<engine::rect_layout>();
    start();
  }

  // Every element's screen rect and local position as the UI left them.
  std::vector<float> placed() {
    std::vector<float> out;
    for (engine::game_object* o : {panel, child, fill}) {
      const engine::rect r = screen_rect(*o);
      const engine::vec3 p = o->get_transform().local_position();
      out.insert(out.end(), {r.x, r.y, r.w, r.h, p.x, p.y});
    }
    return out;
  }

  // What a layout that keeps nothing from before gives.
  std::vector<float> placed_from_scratch() {
    engine::ui_system().layout(s, input.screen_size());
    return placed();
  }
};

struct change_case {
  const char* name;
  std::function<void(small_ui&)> change;
};

}  // namespace

TEST(LayoutSkip, SteadyFramesDoNotWalkTheElements) {
  small_ui t;
  engine::ui_system& ui = engine::ui_system::of(t.s);
  t.step();
  const auto walks = ui.layout_walks();
  for (int i = 0; i < 10; ++i) t.step();
  EXPECT_EQ(ui.layout_walks(), walks);
  t.child->get_component<engine::rect_layout>()->set_anchored_position({30, 0});
  t.step();
  EXPECT_GT(ui.layout_walks(), walks);
}

TEST(LayoutSkip, EveryChangeIsPlacedByTheNextFrame) {
  const change_case cases[] = {
      {"a rect setting", [](small_ui& t) { t.child->get_component<engine::rect_layout>()->set_anchored_position({-40, 5}); }},
      {"the parent's size", [](small_ui& t) { t.panel->get_component<engine::rect_layout>()->set_size_delta({600, 200}); }},
      {"a transform moved by code", [](small_ui& t) { t.child->get_transform().set_local_position({5, 6, 0}); }},
      {"the screen size", [](small_ui& t) { t.input.set_screen_size(1080, 1920); }},
      {"a canvas setting", [](small_ui& t) { t.canvas->reference_resolution = {360, 640}; }},
      {"a slider's value", [](small_ui& t) { t.bar->set_value(0.75f); }},
      {"a new element", [](small_ui& t) {
         t.element("Late", t.child, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
       }},
      {"a subtree shown after the screen changed while it was hidden", [](small_ui& t) {
         t.panel->set_active(false);
         t.step();
         t.input.set_screen_size(1080, 1920);
         t.step();
         t.panel->set_active(true);
       }},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.name);
    small_ui t;
    t.step();
    c.change(t);
    t.step();
    const std::vector<float> after_frame = t.placed();
    EXPECT_EQ(after_frame, t.placed_from_scratch());
  }
}
