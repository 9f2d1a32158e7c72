// The world's look through the real window and OpenGL backend: a crate's shadow on the
// ground, textured surfaces, the sky's gradient and distance fog, probed where they project.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/game_window.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/environment.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace {

using engine::vec3;

class WorldLook : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ = engine::game_window::open(270, 480, &error).release();
    if (!window_) open_error_ = new std::string(error);
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
    delete open_error_;
    open_error_ = nullptr;
  }

 protected:
  void SetUp() override {
    if (!window_ && std::getenv("TRACKSHOT_REQUIRE_GL")) FAIL() << "cannot open the window: " << *open_error_;
    if (!window_) GTEST_SKIP() << "no OpenGL context can be made here: " << *open_error_;
    window_->overlay().clear();
    engine::input_state::of(s).set_screen_size(window_->width(), window_->height());
    auto& world = s.create_object("World").add_component<engine::environment>();
    world.sun_direction = {0.6f, -0.7f, 0.4f};
    world.fog_start = 20;
    world.fog_end = 60;
    env = &world;
    s.start();
  }

  engine::mesh_renderer& box(const std::string& name, vec3 pos, vec3 scale, engine::color c,
                             const std::string& texture = "", float tiling = 0) {
    auto& o = s.create_object(name);
    o.get_transform().set_position(pos);
    o.get_transform().set_local_scale(scale);
    auto& r = o.add_component<engine::mesh_renderer>();
    r.set_shape(engine::builtin_mesh::cube);
    r.material().color = c;
    r.material().texture_file = texture;
    r.material().tiling = tiling;
    return r;
  }
  engine::camera& camera_at(vec3 pos, vec3 euler) {
    auto& o = s.create_object("Camera");
    o.get_transform().set_position(pos);
    o.get_transform().set_euler_angles(euler);
    return o.add_component<engine::camera>();
  }
  engine::texture frame() {
    window_->draw(s);
    engine::texture t;
    EXPECT_TRUE(window_->read_frame(t));
    return t;
  }
  static float luminance(engine::color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
  static engine::color32 at(const engine::texture& t, vec3 screen) {
    return t.get_pixel32(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  engine::scene s;
  engine::environment* env = nullptr;
  static engine::game_window* window_;
  static std::string* open_error_;
};

engine::game_window* WorldLook::window_ = nullptr;
std::string* WorldLook::open_error_ = nullptr;

// The sun comes from +x, -z above; the crate's shadow falls on the ground toward -x, +z.
TEST_F(WorldLook, ACrateCastsAShadowOnTheGround) {
  box("Ground", {0, -0.5f, 0}, {40, 1, 40}, {0.7f, 0.7f, 0.7f, 1});
  box("Crate", {0, 0.5f, 0}, {1, 1, 1}, {0.6f, 0.45f, 0.3f, 1});
  auto& cam = camera_at({0, 6, -6}, {40, 0, 0});
  const engine::texture f = frame();
  const vec3 d = -glm::normalize(env->sun_direction);
  // The ground point under the crate's top centre, seen along the sun.
  const float along = 1.0f / d.y;
  const vec3 shaded{-d.x * along * 0.9f, 0.0f, -d.z * along * 0.9f};
  const vec3 lit{-1.5f, 0.0f, 0.5f};
  const float in_shadow = luminance(at(f, cam.world_to_screen_point(shaded)));
  const float beside = luminance(at(f, cam.world_to_screen_point(lit)));
  EXPECT_LT(in_shadow, beside * 0.8f) << "shadow " << in_shadow << ", lit ground " << beside;

  env->shadows = false;
  const float unshadowed = luminance(at(frame(), cam.world_to_screen_point(shaded)));
  EXPECT_NEAR(unshadowed, beside, 8) << "without shadows the same ground is lit";
}

// A textured wall varies across its face; the same wall untextured is even.
TEST_F(WorldLook, TexturedSurfacesShowTheirPicture) {
  auto& wall = box("Wall", {0, 1, 4}, {6, 4, 0.5f}, {1, 1, 1, 1}, "textures/brick.png", 2);
  auto& cam = camera_at({0, 1, -2}, {0, 0, 0});
  auto variance = [&](const engine::texture& f) {
    double sum = 0, sum2 = 0;
    int n = 0;
    const vec3 c = cam.world_to_screen_point({0, 1, 3.74f});
    for (int dy = -30; dy <= 30; dy += 3)
      for (int dx = -30; dx <= 30; dx += 3) {
        const double v = luminance(f.get_pixel32(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy));
        sum += v;
        sum2 += v * v;
        ++n;
      }
    const double mean = sum / n;
    return sum2 / n - mean * mean;
  };
  const double textured = variance(frame());
  wall.material().texture_file.clear();
  const double plain = variance(frame());
  EXPECT_GT(textured, 60.0) << "the brick picture shows";
  EXPECT_LT(plain, 4.0) << "an untextured face is even";
}

// Above the horizon the sky darkens toward the zenith's colour; far surfaces take the fog's.
TEST_F(WorldLook, TheSkyGradesUpwardAndFarSurfacesFade) {
  env->sky_top = {0.1f, 0.3f, 0.8f, 1};
  env->sky_horizon = {0.9f, 0.9f, 0.9f, 1};
  env->fog_color = {0.9f, 0.9f, 0.9f, 1};
  env->sun_direction = {0, -0.5f, -1};  // behind the camera: no sun disc in view
  box("Near", {-1.2f, 1, 10}, {1, 1, 1}, {0.1f, 0.1f, 0.1f, 1});
  box("Far", {1.2f, 1, 58}, {3, 3, 3}, {0.1f, 0.1f, 0.1f, 1});
  auto& cam = camera_at({0, 1, 0}, {-10, 0, 0});
  const engine::texture f = frame();
  const engine::color32 high = f.get_pixel32(135, 470);
  const engine::color32 low = at(f, cam.world_to_screen_point({0, 1.5f, 1000}));
  EXPECT_GT(high.b, high.r + 40) << "toward the zenith the sky is blue";
  EXPECT_GT(low.r, high.r + 40) << "at the horizon it is pale";
  const float near_box = luminance(at(f, cam.world_to_screen_point({-1.2f, 1, 9.5f})));
  const float far_box = luminance(at(f, cam.world_to_screen_point({1.2f, 1, 56.5f})));
  EXPECT_LT(near_box, 60) << "a near dark box stays dark";
  EXPECT_GT(far_box, 160) << "a far dark box fades into the fog";
}


// The closing pass drains the colour from the edges of the 3D view and leaves its centre alone;
// at 0 the frame is exactly what it was without it.
TEST_F(WorldLook, TheViewsEdgesLoseTheirColourAsTheCameraAsks) {
  box("Wall", {0, 1, 6}, {40, 40, 1}, {0.9f, 0.25f, 0.1f, 1});
  auto& cam = camera_at({0, 1, 0}, {0, 0, 0});
  const auto saturation = [](engine::color32 c) {
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi == 0 ? 0.0f : static_cast<float>(hi - lo) / static_cast<float>(hi);
  };
  const engine::texture plain = frame();
  struct probe {
    const char* where;
    int x, y;
  };
  const std::vector<probe> edges = {{"left", 3, 240}, {"right", 266, 240}, {"top", 135, 476}, {"bottom", 135, 3}};
  const engine::color32 centre = plain.get_pixel32(135, 240);
  ASSERT_GT(saturation(centre), 0.6f) << "the wall is not colourful enough to show the change";
  float last = 5;
  for (const float strength : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(strength);
    cam.edge_desaturation = strength;
    const engine::texture f = frame();
    const engine::color32 c = f.get_pixel32(135, 240);
    EXPECT_EQ(c.r, centre.r);
    EXPECT_EQ(c.g, centre.g);
    EXPECT_EQ(c.b, centre.b);
    float sum = 0;
    for (const probe& p : edges) {
      const float before = saturation(plain.get_pixel32(p.x, p.y)), now = saturation(f.get_pixel32(p.x, p.y));
      if (strength == 0) EXPECT_EQ(now, before) << p.where;
      else EXPECT_LT(now, before * (1 - 0.25f * strength)) << p.where;
      sum += now;
    }
    EXPECT_LT(sum, last) << "a stronger setting did not drain more colour";
    last = sum;
  }
  EXPECT_LT(saturation(frame().get_pixel32(3, 240)), 0.05f) << "at full strength the very edge is grey";
}

}  // namespace

// What stands still is kept in the sun's map from frame to frame: a crate that stood long
// enough to be kept there and then moves takes its shadow along, on the frame it moves and on
// the frames after, when it is kept again where it stopped.
TEST_F(WorldLook, AShadowFollowsACrateThatMovesAfterStandingStill) {
  box("Ground", {0, -0.5f, 0}, {40, 1, 40}, {0.7f, 0.7f, 0.7f, 1});
  auto& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, {0.6f, 0.45f, 0.3f, 1});
  auto& cam = camera_at({0, 6, -6}, {40, 0, 0});
  const vec3 d = -glm::normalize(env->sun_direction);
  const float along = 1.0f / d.y;
  auto shadow_of = [&](vec3 crate_at) { return crate_at + vec3{-d.x * along * 0.9f, -0.5f, -d.z * along * 0.9f}; };
  const vec3 first{0, 0.5f, 0}, second{0, 0.5f, 4};
  crate.get_transform().set_position(first);
  for (int i = 0; i < 3; ++i) frame();
  crate.get_transform().set_position(second);
  for (const char* when : {"the frame it moved", "the next frame", "once kept again"}) {
    const engine::texture f = frame();
    const float old_place = luminance(at(f, cam.world_to_screen_point(shadow_of(first))));
    const float new_place = luminance(at(f, cam.world_to_screen_point(shadow_of(second))));
    EXPECT_LT(new_place, old_place * 0.8f) << when << ": under the crate " << new_place << ", where it stood " << old_place;
  }
}
