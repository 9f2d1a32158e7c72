// The workbench's click in the 3D view: what is under the pointer as the camera sees it.

#include "platform/dev/pick.hpp"

#include <gtest/gtest.h>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/bounds.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace {

// A camera at the origin looking along +z. Left of centre, a body 10 m off made of a part with a
// collider; right of centre, a sign 5 m off that has only a drawn cube; in the middle, a trigger
// zone in front of a wall.
struct Pick : ::testing::Test {
  engine::scene s;
  engine::game_object& eye = s.create_object("Eye");
  engine::game_object& body = s.create_object("Body");
  engine::game_object& part = s.create_object("Part", &body);
  engine::game_object& sign = s.create_object("Sign");
  engine::game_object& zone = s.create_object("Zone");
  engine::game_object& wall = s.create_object("Wall");
  engine::camera* cam = nullptr;

  Pick() {
    eye.set_tag("MainCamera");
    cam = &eye.add_component<engine::camera>();
    body.get_transform().set_position({-2, 0, 10});
    body.add_component<engine::rigid_body>().set_is_kinematic(true);
    part.add_component<engine::box_collider>().set_size({1, 1, 1});
    sign.get_transform().set_position({2, 0, 5});
    sign.add_component<engine::mesh_filter>().set_shape(engine::builtin_mesh::cube);
    sign.add_component<engine::mesh_renderer>();
    zone.get_transform().set_position({0, 0, 4});
    auto& trigger = zone.add_component<engine::box_collider>();
    trigger.set_size({1, 1, 1});
    trigger.set_is_trigger(true);
    wall.get_transform().set_position({0, 0, 12});
    wall.add_component<engine::box_collider>().set_size({1, 1, 1});
    s.start();
    s.run_frame(1.0f / 60);
  }
  engine::vec2 pixel_of(engine::vec3 world) const {
    const engine::vec3 p = cam->world_to_screen_point(world);
    return {p.x, p.y};
  }
};

TEST_F(Pick, AClickPicksWhatTheCameraShowsThere) {
  struct spot {
    const char* what;
    engine::vec3 world;
    engine::game_object* picks;
  };
  const spot table[] = {
      {"a collider stands for its body", {-2, 0, 10}, &body},
      {"a drawn object without a collider by its bounds", {2, 0, 5}, &sign},
      {"a trigger is seen through", {0, 0, 12}, &wall},
      {"empty sky picks nothing", {0, 30, 10}, nullptr},
  };
  for (const spot& p : table) EXPECT_EQ(engine::pick_object(s, pixel_of(p.world)), p.picks) << p.what;
}

TEST_F(Pick, TheNearerOfACollidersHitAndDrawnBoundsWins) {
  // On the line of sight to the body: first in front of it, then behind it.
  sign.get_transform().set_position({-1, 0, 5});
  EXPECT_EQ(engine::pick_object(s, pixel_of({-2, 0, 10})), &sign);
  sign.get_transform().set_position({-3, 0, 15});
  EXPECT_EQ(engine::pick_object(s, pixel_of({-2, 0, 10})), &body);
}

TEST_F(Pick, NothingIsPickedWithoutACamera) {
  eye.set_active(false);
  EXPECT_EQ(engine::pick_object(s, {360, 640}), nullptr);
}

TEST(RayEnters, TheDistanceIntoABoxOrNone) {
  const engine::bounds box{{0, 0, 10}, {1, 1, 1}};
  EXPECT_FLOAT_EQ(*engine::ray_enters({{0, 0, 0}, {0, 0, 1}}, box), 9);
  EXPECT_FLOAT_EQ(*engine::ray_enters({{0, 0, 10}, {0, 0, 1}}, box), 0) << "a ray from inside enters at once";
  EXPECT_FALSE(engine::ray_enters({{0, 0, 0}, {0, 0, -1}}, box)) << "behind the ray";
  EXPECT_FALSE(engine::ray_enters({{3, 0, 0}, {0, 0, 1}}, box)) << "parallel and beside it";
}

}  // namespace
