/*
 * Checks how a camera maps between world space and screen pixels, and how the scene's main camera
 * is chosen. The fixture's make puts a camera on a new object in the shared scene; tests then
 * query that camera directly or ask camera::main. A screen point holds pixels counted from the
 * lower-left corner in x and y, and the depth along the view direction in z. Most of the expected
 * values are worked out by hand, while the round-trip test sets the conversions against each
 * other.
 */
#include "platform/render/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"

namespace {

using engine::vec2;
using engine::vec3;

struct CameraTest : ::testing::Test {
  engine::scene s;
  // The default tag is not "MainCamera", so a camera made without a tag can become main only as a
  // fallback.
  engine::camera& make(vec3 position, vec3 euler, float fov = 90, std::string tag = "Untagged") {
    auto& o = s.create_object("Cam");
    o.set_tag(std::move(tag));
    o.get_transform().set_position(position);
    o.get_transform().set_euler_angles(euler);
    auto& c = o.add_component<engine::camera>();
    c.field_of_view = fov;
    return c;
  }
};

void expect_near(vec3 got, vec3 want, float eps) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// On the default 720 x 1280 screen the aspect is 0.5625: with a 90 degree view the visible
// half-width at distance d is 0.5625 d and the half-height is d.
TEST_F(CameraTest, WorldToScreenMatchesHandComputedPixels) {
  struct point_case {
    const char* what;
    vec3 cam_pos, cam_euler;
    float fov;
    vec3 world, pixel;
  };
  // A 60 degree view opens 30 degrees above and below its axis, so at depth 4 the upper edge is at
  // 4 * tan 30.
  const float tan30 = std::tan(30.0f * engine::deg2rad);
  // The lower-left quarter worked through: at depth 10 the half-width is 5.625 and the half-height
  // 10, so (-2.8125, -5) is half-way to both edges, giving 360 - 180 = 180 and 640 - 320 = 320.
  // The point behind the camera keeps a negative depth, which is what tells it apart from one in
  // front.
  const point_case cases[] = {
      {"centre", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 10}, {360, 640, 10}},
      {"top edge", {0, 0, 0}, {0, 0, 0}, 90, {0, 10, 10}, {360, 1280, 10}},
      {"right edge", {0, 0, 0}, {0, 0, 0}, 90, {5.625f, 0, 10}, {720, 640, 10}},
      {"lower-left quarter", {0, 0, 0}, {0, 0, 0}, 90, {-2.8125f, -5, 10}, {180, 320, 10}},
      {"narrow view top", {0, 0, 0}, {0, 0, 0}, 60, {0, 4 * tan30, 4}, {360, 1280, 4}},
      {"moved camera", {1, 2, 3}, {0, 0, 0}, 90, {1, 2, 13}, {360, 640, 10}},
      // Turned 90 degrees about y the camera looks along +x, and its right is -z.
      {"turned right", {0, 0, 0}, {0, 90, 0}, 90, {10, 0, -5.625f}, {720, 640, 10}},
      // Pitched down 90 degrees (+x turns forward toward -y) it looks straight down.
      {"looking down", {0, 10, 0}, {90, 0, 0}, 90, {0, 0, 10}, {360, 1280, 10}},
      {"behind", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, -5}, {360, 640, -5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& cam = make(c.cam_pos, c.cam_euler, c.fov);
    expect_near(cam.world_to_screen_point(c.world), c.pixel, 1e-2f);
  }
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneThroughThePixel) {
  auto& cam = make({0, 1, 0}, {0, 0, 0}, 90);
  cam.near = 0.5f;
  const engine::ray centre = cam.screen_point_to_ray({360, 640});
  expect_near(centre.origin, {0, 1, 0.5f}, 1e-5f);
  expect_near(centre.direction, {0, 0, 1}, 1e-5f);

  // The top-right corner: direction (0.5625, 1, 1) normalised.
  const engine::ray corner = cam.screen_point_to_ray({720, 1280});
  const vec3 want = glm::normalize(vec3{0.5625f, 1, 1});
  expect_near(corner.direction, want, 1e-5f);
  // The origin lies at depth 0.5, not 0.5 along the slanted ray, so the direction is scaled before
  // normalising: the offset from the camera is (0.28125, 0.5, 0.5).
  expect_near(corner.origin, vec3{0, 1, 0} + vec3{0.5625f, 1, 1} * 0.5f, 1e-5f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  struct pose {
    vec3 position, euler;
    float fov;
    bool ortho;
  };
  const pose poses[] = {{{0, 0, 0}, {0, 0, 0}, 60, false},
                        {{3, -2, 7}, {20, 135, 10}, 40, false},
                        {{-5, 4, 1}, {-60, 300, 0}, 100, false},
                        {{2, 8, -3}, {90, 0, 0}, 60, true},
                        {{0, 1, 0}, {10, 45, 30}, 60, true}};
  // These offsets are in the camera's own space, so z is the depth that world_to_screen_point must
  // give back whatever the pose.
  const vec3 offsets[] = {{0, 0, 5}, {1.5f, -2, 12}, {-3, 4, 30}, {0.2f, 0.1f, 0.9f}};
  for (const pose& p : poses) {
    auto& cam = make(p.position, p.euler, p.fov);
    cam.orthographic = p.ortho;
    cam.orthographic_size = 6;
    for (vec3 off : offsets) {
      SCOPED_TRACE(testing::Message() << "camera at " << p.position.x << "," << p.position.y << "," << p.position.z
                                      << (p.ortho ? " ortho" : "") << ", offset z " << off.z);
      const vec3 world = cam.view_to_world(off);
      const vec3 screen = cam.world_to_screen_point(world);
      EXPECT_NEAR(screen.z, off.z, 1e-3f);
      expect_near(cam.screen_to_world_point(screen), world, 2e-3f);
      // The ray through the pixel passes through the point.
      const engine::ray r = cam.screen_point_to_ray({screen.x, screen.y});
      // The direction has unit length, so this is the distance along the ray to the spot nearest
      // the point. If the ray missed the point, point_at would land beside it.
      const float along = glm::dot(world - r.origin, r.direction);
      expect_near(r.point_at(along), world, 2e-3f);
      // Positive means the point lies ahead of the ray's start on the near plane, even for the
      // closest offset, at depth 0.9.
      EXPECT_GT(along, 0);
    }
  }
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndSpanTheViewSize) {
  auto& cam = make({0, 0, -10}, {0, 0, 0});
  cam.orthographic = true;
  cam.orthographic_size = 4;  // 8 units tall, 4.5 wide on the portrait screen
  const engine::ray top = cam.screen_point_to_ray({360, 1280});
  const engine::ray left = cam.screen_point_to_ray({0, 640});
  expect_near(top.direction, {0, 0, 1}, 1e-6f);
  expect_near(left.direction, {0, 0, 1}, 1e-6f);
  expect_near(top.origin, {0, 4, -10 + cam.near}, 1e-5f);
  expect_near(left.origin, {-2.25f, 0, -10 + cam.near}, 1e-5f);
  // Depth counts from the camera at z = -10, so z = 50 gives 60. It has no effect on the pixel:
  // 2.25 is the right edge and -4 the bottom at any distance.
  expect_near(cam.world_to_screen_point({2.25f, -4, 50}), {720, 0, 60}, 1e-3f);
}

TEST_F(CameraTest, ScreenSizeComesFromTheInputOrTheOverride) {
  auto& cam = make({0, 0, 0}, {0, 0, 0}, 90);
  engine::input_state::of(s).set_screen_size(1000, 500);
  // Landscape 2:1, so the half-width at distance 10 is 20.
  expect_near(cam.world_to_screen_point({20, 0, 10}), {1000, 250, 10}, 1e-2f);
  // The override wins over the input's size. A square screen has aspect 1, so (10, 10) at depth 10
  // is the top right corner.
  cam.set_screen_size({100, 100});
  expect_near(cam.world_to_screen_point({10, 10, 10}), {100, 100, 10}, 1e-2f);
  // A zero size takes the override away, and the aspect is 1000 / 500 again.
  cam.set_screen_size({0, 0});
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCameraOnAnActiveObject) {
  EXPECT_EQ(engine::camera::main(s), nullptr);
  auto& first = make({0, 0, 0}, {0, 0, 0});
  // Made second, so it can win by its tag but not by its place in the scene.
  auto& tagged = make({0, 0, 0}, {0, 0, 0}, 60, "MainCamera");
  s.start();
  EXPECT_EQ(engine::camera::main(s), &tagged);

  tagged.set_enabled(false);
  EXPECT_EQ(engine::camera::main(s), &first);
  tagged.set_enabled(true);
  tagged.object().set_active(false);
  EXPECT_EQ(engine::camera::main(s), &first);
  first.set_enabled(false);
  EXPECT_EQ(engine::camera::main(s), nullptr);
  // The component stayed enabled while its object was inactive, so activating the object is enough
  // to bring the camera back.
  tagged.object().set_active(true);
  EXPECT_EQ(engine::camera::main(s), &tagged);
}

// The main camera is remembered between calls: each change below, made between two calls
// of the same frame, must be seen by the second.
TEST_F(CameraTest, MainSeesEveryChangeMadeBetweenTwoCalls) {
  auto& first = make({0, 0, 0}, {0, 0, 0});
  auto& second = make({0, 0, 0}, {0, 0, 0});
  s.start();
  // Set when its step runs. That is why want is a function called after change, and not a pointer
  // fixed while the table is built.
  engine::camera* added = nullptr;
  struct step {
    const char* what;
    std::function<void()> change;
    std::function<engine::camera*()> want;
  };
  // The rows run in one scene, each starting from the state the row before left, so their order
  // matters. When no camera is tagged, the first in scene order wins. A destroyed camera stops
  // counting at once, before the frame that carries the destroy out.
  const std::vector<step> steps = {
      {"retagged as main", [&] { second.object().set_tag("MainCamera"); }, [&] { return &second; }},
      {"tag taken away", [&] { second.object().set_tag("Untagged"); }, [&] { return &first; }},
      {"moved first in order", [&] { second.get_transform().set_sibling_index(0); }, [&] { return &second; }},
      {"a tagged camera added", [&] { added = &make({0, 0, 0}, {0, 0, 0}, 60, "MainCamera"); },
       [&] { return added; }},
      {"its component destroyed", [&] { s.destroy(*added); }, [&] { return &second; }},
      {"destroy carried out", [&] { s.run_frame(0.02f); }, [&] { return &second; }},
      {"its object taken under an inactive parent",
       [&] {
         auto& parent = s.create_object("Off");
         parent.set_active(false);
         // The camera's own object is not switched off; an inactive parent is enough to rule it
         // out.
         second.get_transform().set_parent(&parent.get_transform());
       },
       [&] { return &first; }},
  };
  for (const step& st : steps) {
    // These calls make sure an answer is already remembered when change runs; without them a stale
    // one could go unnoticed.
    EXPECT_EQ(engine::camera::main(s), engine::camera::main(s)) << st.what;
    st.change();
    EXPECT_EQ(engine::camera::main(s), st.want()) << st.what;
  }
}

}  // namespace
