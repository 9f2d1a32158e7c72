#pragma once
// A 720x1280 screen with a canvas and a scratch cover: a 200x100 element centred on the
// screen, showing an opaque 100x50 picture (two screen pixels per picture pixel), with a 2D
// collider over its rectangle. A finger drives it through the scene's input.

#include <memory>
#include <string>

#include "minigames/scratch/BrushTest.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"

namespace scratch_test {

inline constexpr engine::color32 paint{90, 90, 100, 255};
inline constexpr engine::color32 cleared{0, 0, 0, 0};

class scratch_fixture {
 public:
  static constexpr float frame = 1.0f / 60.0f;
  static constexpr engine::vec2 cover_origin{260, 590};  // the cover's bottom-left on the screen

  explicit scratch_fixture(int radius = 4) : input(engine::input_state::of(s)) {
    input.set_screen_size(720, 1280);
    canvas_object = &s.create_object("Canvas");
    canvas_object->add_component<engine::canvas>();
    cover_object = &element("Cover", {0, 0}, {200, 100});
    source = std::make_shared<engine::texture>(100, 50, paint);
    source->name = "cover.png";
    cover_object->add_component<engine::image>().set_sprite(engine::sprite::whole(source));
    cover_object->add_component<engine::box_collider_2d>().set_size({200, 100});
    cover = &cover_object->add_component<trackshot::BrushTest>();
    cover->erSize = radius;
  }

  engine::game_object& element(const std::string& name, engine::vec2 position, engine::vec2 size) {
    engine::game_object& o = s.create_object(name, canvas_object);
    auto& r = o.add_component<engine::rect_layout>();
    r.set_anchored_position(position);
    r.set_size_delta(size);
    return o;
  }

  void start() {
    s.start();
    step();
  }
  void step() { s.run_frame(frame); }

  // The screen point at the centre of picture pixel (x, y).
  static engine::vec2 at_pixel(float x, float y) { return cover_origin + engine::vec2{2 * x + 1, 2 * y + 1}; }

  void press(engine::vec2 screen) {
    input.inject_touch(0, engine::touch_phase::began, screen);
    step();
  }
  void move(engine::vec2 screen) {
    input.inject_touch(0, engine::touch_phase::moved, screen);
    step();
  }
  void release(engine::vec2 screen) {
    input.inject_touch(0, engine::touch_phase::ended, screen);
    step();
    step();
  }

  [[nodiscard]] engine::color32 pixel(int x, int y) const { return cover->m_Texture->get_pixel32(x, y); }
  [[nodiscard]] bool erased(int x, int y) const { return pixel(x, y) == cleared; }

  engine::scene s;
  engine::input_state& input;
  engine::game_object* canvas_object = nullptr;
  engine::game_object* cover_object = nullptr;
  std::shared_ptr<engine::texture> source;
  trackshot::BrushTest* cover = nullptr;
};

}  // namespace scratch_test
