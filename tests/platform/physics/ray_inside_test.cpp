// A ray that starts inside a shape does not hit it: the player's aim ray and every sight ray
// start inside characters, so this decides what a shot hits. One table over the shapes (static
// and on a body), starting points (the centre and just under the surface) and directions.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/mesh_collider.hpp"
#include "tests/platform/physics/physics_fixture.hpp"

using namespace physics_test;
using engine::raycast_hit;

namespace {

// A closed cube of side 2 around the origin, every face wound to face outward.
engine::mesh_data cube_mesh() {
  // The low three bits of the index choose the signs of x, y and z: vertex 5 is (1, -1, 1).
  engine::mesh_data m;
  for (int i = 0; i < 8; ++i) m.vertices.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f});
  // Corners are listed in order around each face, so cutting from the first to the third gives two
  // triangles that fill it. Their winding is mixed and is settled below.
  const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& q : quads)
    for (const auto& t : {std::array{q[0], q[1], q[2]}, std::array{q[0], q[2], q[3]}}) {
      const vec3 a = m.vertices[t[0]], b = m.vertices[t[1]], c = m.vertices[t[2]];
      // The cube surrounds the origin, so a normal that points the same way as the triangle's
      // centre faces outward. The first triangle, 0, 1, 3, has its normal along +z but its centre
      // at z = -1, so it is turned round.
      const bool outward = glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.f) > 0;
      // Swapping the last two corners reverses the winding.
      for (int k : outward ? std::array{t[0], t[1], t[2]} : std::array{t[0], t[2], t[1]})
        m.indices.push_back(static_cast<std::uint32_t>(k));
    }
  return m;
}

struct shape_case {
  const char* name;
  std::function<void(game_object&)> add;
  std::vector<vec3> near_surface;  // just inside, in the shape's own space
};

// Gives a point on each half axis and one off the axes. The factor 0.55 keeps that last point
// inside round shapes too: for 0.97 its length is about 0.92, within a unit sphere.
std::vector<vec3> axes(float x, float y, float z) {
  return {{x, 0, 0}, {-x, 0, 0}, {0, y, 0}, {0, -y, 0}, {0, 0, z}, {0, 0, -z}, vec3{x, y, z} * 0.55f};
}

// Six directions along the axes and eight slanted ones, 14 in all. The slanted ones are not unit
// length.
std::vector<vec3> directions() {
  std::vector<vec3> out{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int i = 0; i < 8; ++i) out.push_back({i & 1 ? 1.f : -1.f, i & 2 ? 0.7f : -0.7f, i & 4 ? 0.3f : -0.3f});
  return out;
}

struct RayInside : physics_scene {};

TEST_F(RayInside, NoShapeIsHitByARayStartingInsideIt) {
  const vec3 at{3, 2, -1};
  // In the plain mesh row a ray from within meets the backs of the triangles, so the row depends
  // on cube_mesh facing them all outward.
  const std::vector<shape_case> shapes{
      {"box", [](game_object& o) { o.add_component<engine::box_collider>().set_size({2, 2, 2}); }, axes(0.97f, 0.97f, 0.97f)},
      {"sphere", [](game_object& o) { o.add_component<engine::sphere_collider>().set_radius(1); }, axes(0.97f, 0.97f, 0.97f)},
      {"capsule",
       [](game_object& o) {
         auto& c = o.add_component<engine::capsule_collider>();
         c.set_radius(0.5f);
         // The height counts the round ends, so the tips are at y = 1.5 and the start at 1.47 is
         // just inside.
         c.set_height(3);
       },
       axes(0.48f, 1.47f, 0.48f)},
      {"convex mesh",
       [](game_object& o) {
         auto& m = o.add_component<engine::mesh_collider>();
         m.set_mesh(cube_mesh());
         m.set_convex(true);
       },
       axes(0.97f, 0.97f, 0.97f)},
      {"mesh", [](game_object& o) { o.add_component<engine::mesh_collider>().set_mesh(cube_mesh()); },
       axes(0.97f, 0.97f, 0.97f)},
  };
  int seen = 0;
  for (const auto& shape : shapes)
    for (const bool on_body : {false, true}) {
      // Hides the fixture's own scene s for the rest of the loop body.
      engine::scene s;  // one shape alone in each scene
      game_object& o = s.create_object(shape.name);
      o.get_transform().set_position(at);
      o.get_transform().set_euler_angles({0, 30, 10});
      shape.add(o);
      if (on_body) {
        auto& b = o.add_component<engine::rigid_body>();
        b.set_is_kinematic(true);
        b.set_use_gravity(false);
      }
      s.start();
      const std::string what = std::string(shape.name) + (on_body ? " on a body" : " static");
      raycast_hit hit;
      // A ray from outside must hit first; otherwise the misses below could come from a shape that
      // was never in the world.
      ASSERT_TRUE(engine::raycast(s, at + vec3{0, 0, -6}, {0, 0, 1}, hit)) << what << ": seen from outside";
      std::vector<vec3> starts{{0, 0, 0}};
      for (vec3 p : shape.near_surface) starts.push_back(p);
      for (vec3 local : starts)
        for (vec3 dir : directions()) {
          // Start points are in the shape's space, so they are turned with the object and then
          // moved to its position. Scale is left at one and needs no step here.
          const vec3 from = at + o.get_transform().rotation() * local;
          EXPECT_FALSE(engine::raycast(s, from, dir, hit))
              << what << " from (" << local.x << ", " << local.y << ", " << local.z << ") toward (" << dir.x
              << ", " << dir.y << ", " << dir.z << ")";
          EXPECT_TRUE(engine::raycast_all(s, from, dir).empty()) << what << ": every hit along the ray";
          ++seen;
        }
    }
  // The tables give 5 shapes * 2 * 8 starts * 14 directions = 1120 rays, so a table that came out
  // nearly empty would fail here.
  EXPECT_GT(seen, 500);
}

TEST_F(RayInside, ARayFromInsideOneShapeStillHitsTheNextOne) {
  game_object& inner = object("Inner", {0, 0, 0});
  sphere(inner, 1);
  body(inner, true, false);
  game_object& wall = object("Wall", {0, 0, 4});
  box(wall, {4, 4, 1});
  s.start();
  raycast_hit hit;
  // The start is about 0.36 from the centre, inside the unit sphere. The wall's face is at z =
  // 3.5, which leaves 3.5 - 0.2 = 3.3.
  ASSERT_TRUE(engine::raycast(s, {0, 0.3f, 0.2f}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  EXPECT_NEAR(hit.distance, 3.3f, 1e-3f);
}

}  // namespace
