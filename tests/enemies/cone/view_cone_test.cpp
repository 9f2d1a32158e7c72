// The drawn view cone: its fan of triangles, the pyramid's roll, and the slant edges cut short
// by what they meet in the world.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "guard_world.hpp"

namespace {

using cone_test::guard_world;
using engine::vec3;
using trackshot::FovVisualisation;

TEST(FovVisualisation, AFourSidedConeHasFiveVerticesAndFacesOutward) {
  const engine::mesh m = FovVisualisation::CreateConeForFieldOfView(30, 10, 4);
  ASSERT_EQ(m.vertex_count(), 5u);
  EXPECT_EQ(m.triangles(), (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4}));
  const float r = 10 * std::sin(30 * engine::deg2rad);
  const float z = 10 * std::cos(30 * engine::deg2rad);
  const std::vector<vec3> rim{{0, r, z}, {-r, 0, z}, {0, -r, z}, {r, 0, z}};
  EXPECT_EQ(m.vertices()[0], (vec3{0, 0, 0}));
  EXPECT_EQ(m.normals()[0], (vec3{0, 0, -1}));
  for (std::size_t k = 0; k < rim.size(); ++k) {
    EXPECT_TRUE(engine::approximately(m.vertices()[k + 1], rim[k])) << "rim vertex " << k + 1;
    const vec3 n = m.normals()[k + 1];
    EXPECT_NEAR(glm::dot(n, m.vertices()[k + 1]), 0, 1e-4f) << "normal " << k + 1 << " is square to its edge";
    EXPECT_GT(glm::dot(n, rim[k] - vec3{0, 0, z}), 0) << "normal " << k + 1 << " points away from the axis";
  }
  // Each triangle's outward side is its front: its corners run clockwise from outside.
  for (std::size_t t = 0; t < 4; ++t) {
    const vec3 a = m.vertices()[m.triangles()[3 * t]];
    const vec3 b = m.vertices()[m.triangles()[3 * t + 1]];
    const vec3 c = m.vertices()[m.triangles()[3 * t + 2]];
    const vec3 front = glm::cross(b - a, c - a);  // left-handed: clockwise seen from the front
    const vec3 out = (b + c) * 0.5f - vec3{0, 0, z};
    EXPECT_GT(glm::dot(front, out), 0) << "triangle " << t;
  }
  EXPECT_EQ(FovVisualisation::CreateConeForFieldOfView(60, 100, 100).vertex_count(), 101u);
}

TEST(FovVisualisation, WhenCreatedItPicksTheResolutionAndRollsThePyramid) {
  struct setting {
    bool enabled;
    bool pyramid;
    int resolution;
    float roll;
    bool built;
  };
  const std::vector<setting> cases{
      {true, false, 100, 0, true}, {true, true, 4, 45, true}, {false, true, 7, 0, false}};
  for (const setting& c : cases) {
    guard_world w;
    auto g = w.add_guard({0, 0, 0});
    g.cone->FovResolution = 7;
    g.cone->EnableDebugFOV = c.enabled;
    g.cone->CreateAFovRectangle = c.pyramid;
    w.start();
    w.frames(1);
    EXPECT_EQ(g.cone->FovResolution, c.resolution);
    EXPECT_NEAR(g.cone->get_transform().local_euler_angles().z, c.roll, 1e-3f);
    EXPECT_EQ(g.cone->DrawnMesh() != nullptr, c.built);
    EXPECT_EQ(g.cone->meshFilter->shared_mesh() != nullptr, c.built);
  }
}

TEST(FovVisualisation, AWallCutsTheDrawnConeWhereItsEdgesMeetIt) {
  guard_world w({0, 0, -30});
  auto g = w.add_guard({0, 0, 0});
  // A wall across the view 4 units ahead, tall and wide enough for every edge to meet it.
  w.wall({0, 1.6f, 4.15f}, {20, 20, 0.3f});
  w.start();
  w.frames(2);
  const engine::mesh& m = *g.cone->DrawnMesh();
  const engine::transform& cone = g.cone->get_transform();
  for (std::size_t k = 1; k < m.vertex_count(); ++k) {
    const vec3 world = cone.transform_point(m.vertices()[k]);
    EXPECT_NEAR(world.z, 4, 1e-3f) << "rim vertex " << k << " ends on the wall's face";
  }
  w.s.find("/Level/Wall")->set_active(false);
  w.frames(FovVisualisation::still_recut_frames);  // a still cone catches up within six frames
  for (std::size_t k = 1; k < m.vertex_count(); ++k)
    EXPECT_NEAR(engine::magnitude(cone.transform_point(m.vertices()[k]) - cone.position()), 10, 1e-3f)
        << "with the wall gone edge " << k << " has its full length";
}

TEST(FovVisualisation, AWallToOneSideCutsOnlyTheEdgesThatMeetIt) {
  guard_world w({0, 0, -30});
  auto g = w.add_guard({0, 0, 0});
  // A wall 3 units to the right, from 2 to 14 ahead: the edges that would end beyond it meet
  // it, the left half of the fan does not.
  w.wall({3.15f, 1.6f, 8}, {0.3f, 20, 12});
  w.start();
  w.frames(2);
  const engine::mesh& m = *g.cone->DrawnMesh();
  const engine::transform& cone = g.cone->get_transform();
  int cut = 0;
  int full = 0;
  for (std::size_t k = 1; k < m.vertex_count(); ++k) {
    const vec3 whole = cone.transform_point(g.cone->Reach() * 10 * engine::normalized(m.vertices()[k]));
    const float length = engine::magnitude(cone.transform_point(m.vertices()[k]) - cone.position());
    if (whole.x > 3.2f) {
      EXPECT_LT(length, 9.9f) << "edge " << k << " to the right is cut";
      ++cut;
    } else if (whole.x < 0) {
      EXPECT_NEAR(length, 10, 1e-3f) << "edge " << k << " to the left is whole";
      ++full;
    }
  }
  EXPECT_GT(cut, 20);
  EXPECT_GT(full, 40);
}

}  // namespace
