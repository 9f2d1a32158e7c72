// Low health in a real window: below the danger line the edges of the view lose their colour
// while its centre keeps it, and the colour is back once the health is. A small scene (a camera
// whose clear colour is a strong blue, a canvas holding the health fill and the vignette) so
// the probes see the world's pixels and nothing of the HUD.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/game_window.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "player/walking/HitVignette.hpp"

namespace {

float saturation(engine::color32 c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return hi == 0 ? 0.0f : static_cast<float>(hi - lo) / static_cast<float>(hi);
}

TEST(LowHealthEdgesWindow, TheEdgesGreyBelowTheDangerLineAndTheCentreKeepsItsColour) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  auto window = engine::game_window::open(360, 640, &error);
  if (!window && std::getenv("TRACKSHOT_REQUIRE_GL")) FAIL() << "cannot open the window: " << error;
  if (!window) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
  engine::scene s;
  engine::input_state::of(s).set_screen_size(window->width(), window->height());
  auto& view = s.create_object("Camera").add_component<engine::camera>();
  view.clear_color = {0.1f, 0.3f, 0.9f, 1};
  auto& canvas = s.create_object("Canvas");
  canvas.add_component<engine::canvas>();
  auto& bar = s.create_object("HealthFill", &canvas);
  bar.add_component<engine::rect_layout>();
  auto& fill = bar.add_component<engine::image>();
  fill.set_color({1, 1, 1, 0});
  auto& edges = s.create_object("HitVignette", &canvas);
  edges.add_component<engine::rect_layout>();
  auto& vignette = edges.add_component<trackshot::HitVignette>();
  vignette.HealthFill = &fill;
  s.start();
  const auto frame = [&](float health) {
    fill.set_fill_amount(health);
    for (int i = 0; i < 3; ++i) s.run_frame(1.0f / 60);
    window->draw(s);
    engine::texture t;
    EXPECT_TRUE(window->read_frame(t));
    return t;
  };
  const engine::texture full = frame(1), low = frame(0.2f), healed = frame(0.9f);
  EXPECT_FALSE(vignette.InDanger());
  const engine::color32 centre = full.get_pixel32(180, 320);
  for (const auto& [x, y] : {std::pair{4, 320}, std::pair{355, 320}, std::pair{180, 636}, std::pair{180, 4}}) {
    SCOPED_TRACE(testing::Message() << "edge pixel " << x << ", " << y);
    const float normal = saturation(full.get_pixel32(x, y));
    EXPECT_GT(normal, 0.7f);
    EXPECT_LT(saturation(low.get_pixel32(x, y)), normal * 0.7f) << "the edge kept its colour at low health";
    EXPECT_EQ(saturation(healed.get_pixel32(x, y)), normal) << "the grey stayed once the health was back";
  }
  const engine::color32 low_centre = low.get_pixel32(180, 320);
  EXPECT_EQ(low_centre.r, centre.r);
  EXPECT_EQ(low_centre.g, centre.g);
  EXPECT_EQ(low_centre.b, centre.b);
}

}  // namespace
