#pragma once
// A small screen-space UI built in code: a 720x1280 canvas and helpers that add laid-out
// elements and drive fingers through the scene's input.

#include <string>

#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace ui_test {

// A field visitor that ignores every field; tests override the one they write, as the scene
// loader would write it.
struct field_writer_base : engine::field_visitor {
  void visit(std::string_view, bool&) override {}
  void visit(std::string_view, int&) override {}
  void visit(std::string_view, float&) override {}
  void visit(std::string_view, std::string&) override {}
  void visit(std::string_view, engine::vec2&) override {}
  void visit(std::string_view, engine::vec3&) override {}
  void visit(std::string_view, engine::quat&) override {}
  void visit(std::string_view, engine::color&) override {}
  void visit(std::string_view, engine::layer_mask&) override {}
  void visit_enum(std::string_view, int&, std::span<const std::string_view>) override {}
  void visit_ref(std::string_view, engine::ref_base&, const engine::ref_type&) override {}
  void visit_list(std::string_view, engine::list_access&) override {}
  void visit_record(std::string_view, engine::record_access&) override {}
};

struct element_layout {
  engine::vec2 anchor_min{0.5f, 0.5f};
  engine::vec2 anchor_max{0.5f, 0.5f};
  engine::vec2 pivot{0.5f, 0.5f};
  engine::vec2 position{0, 0};
  engine::vec2 size{100, 100};
};

class ui_fixture {
 public:
  static constexpr float frame = 1.0f / 60.0f;

  explicit ui_fixture(engine::vec2 screen = {720, 1280}) : input(engine::input_state::of(s)) {
    input.set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
    canvas_object = &s.create_object("Canvas");
    canvas = &canvas_object->add_component<engine::canvas>();
  }

  // An element with a rect; with an image (a raycast target) unless told otherwise.
  engine::game_object& element(const std::string& name, engine::game_object* parent, element_layout layout = {},
                               bool with_image = true) {
    engine::game_object& o = s.create_object(name, parent ? parent : canvas_object);
    auto& r = o.add_component<engine::rect_layout>();
    r.set_anchors(layout.anchor_min, layout.anchor_max);
    r.set_pivot(layout.pivot);
    r.set_anchored_position(layout.position);
    r.set_size_delta(layout.size);
    if (with_image) o.add_component<engine::image>();
    return o;
  }

  static engine::rect screen_rect(engine::game_object& o) {
    return o.get_component<engine::rect_layout>()->screen_rect();
  }

  void start() {
    s.start();
    s.run_frame(frame);
  }
  void step() { s.run_frame(frame); }

  // One finger: down, moves (each in its own frame), up.
  void press(int finger, engine::vec2 at) {
    input.inject_touch(finger, engine::touch_phase::began, at);
    step();
  }
  void move(int finger, engine::vec2 to) {
    input.inject_touch(finger, engine::touch_phase::moved, to);
    step();
  }
  void release(int finger, engine::vec2 at) {
    input.inject_touch(finger, engine::touch_phase::ended, at);
    step();
  }
  void tap(engine::vec2 at) {
    press(0, at);
    release(0, at);
  }

  engine::scene s;
  engine::input_state& input;
  engine::game_object* canvas_object;
  engine::canvas* canvas;
};

}  // namespace ui_test
