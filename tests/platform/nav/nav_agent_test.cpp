/*
 * Runs agents over small scenes and checks how they plan, walk, stop and report failure, then
 * checks when the navigation mesh itself is built. The NavAgent fixture sets up one floor, one
 * wall and one walker; a test sets a destination, steps the scene by a fixed frame time and reads
 * the position, velocity and remaining distance. The NavSystem tests make scenes of their own, to
 * control which surfaces exist. The mesh is built when first needed and not at scene start, so a
 * test can still change surfaces after start. Tests that look for warnings first empty the log,
 * since it keeps lines from earlier work.
 */
#include "platform/nav/nav_agent.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/diag/log.hpp"
#include "platform/nav/nav_surface.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/scene/scene.hpp"

using engine::nav_agent;
using engine::nav_path_status;
using engine::nav_surface;
using engine::nav_system;
using engine::vec3;

namespace {

// Fifty frames make one second, which the frame counts in the tests below rely on.
constexpr float frame_dt = 0.02f;

bool has_warning(const std::vector<engine::log_line>& lines, std::string_view text) {
  for (const auto& l : lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

// A 20 x 20 floor (top at y = 0) split by a wall along z from -6 to 6 at x = 0; the agent
// starts west of the wall.
struct NavAgent : ::testing::Test {
  // The scene must stay the first member: members are initialised in order of declaration, and the
  // references below are taken from objects that it creates.
  engine::scene s;
  engine::game_object& floor = s.create_object("Floor");
  engine::game_object& wall = s.create_object("Wall");
  engine::game_object& walker = s.create_object("Walker");
  nav_agent& agent = walker.add_component<nav_agent>();

  NavAgent() {
    auto& f = floor.add_component<nav_surface>();
    // The box is 0.2 thick and centred at y = -0.1, which puts its top at 0. The wall, 1 x 2 x 12
    // and centred at y = 1, stands on it and covers x from -0.5 to 0.5.
    f.size = {20, 0.2f, 20};
    floor.get_transform().set_position({0, -0.1f, 0});
    auto& w = wall.add_component<nav_surface>();
    w.size = {1, 2, 12};
    w.walkable = false;
    wall.get_transform().set_position({0, 1, 0});
    walker.get_transform().set_position({-5, 0, 0});
    agent.speed = 4;
    agent.acceleration = 20;
    // Starting comes last, so the scene starts with every component and position already in place.
    s.start();
  }
  // Runs until the agent has no distance left (or the frame budget runs out); returns frames.
  int walk(int max_frames, const std::function<void(vec3)>& each = {}) {
    for (int i = 0; i < max_frames; ++i) {
      s.run_frame(frame_dt);
      if (each) each(walker.get_transform().position());
      // The stopping distance is read afresh each frame, so a test may change it between walks.
      // The small slack absorbs float error. Arriving on the last frame and never arriving both
      // return max_frames, so callers check the position instead of the count.
      if (agent.remaining_distance() <= agent.stopping_distance + 1e-3f) return i + 1;
    }
    return max_frames;
  }
  // Height is left out, because the walker's y may differ a little from the floor's.
  [[nodiscard]] float flat_distance_to(vec3 p) const {
    const vec3 at = walker.get_transform().position();
    return std::hypot(at.x - p.x, at.z - p.z);
  }
};

}  // namespace

TEST_F(NavAgent, WalksAroundAnObstacleToItsDestination) {
  ASSERT_TRUE(agent.set_destination({5, 0, 0}));
  EXPECT_EQ(agent.path_status(), nav_path_status::complete);
  // By way of the wall's corners at (-0.5, 6) and (0.5, 6) the trip is 7.5 + 1 + 7.5 = 16, so 13
  // rules out the straight line and still leaves room for how the mesh is cut.
  EXPECT_GT(agent.remaining_distance(), 13.0f) << "the straight line through the wall is 10";
  bool went_round = false;
  walk(600, [&](vec3 p) {
    // Checked on every frame of the walk, as the end position alone would not show a shortcut
    // through the wall.
    EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f)
        << "inside the wall at " << p.x << ", " << p.z;
    went_round = went_round || std::abs(p.z) > 6.0f;
  });
  EXPECT_TRUE(went_round);
  EXPECT_LT(flat_distance_to({5, 0, 0}), 0.05f);
  EXPECT_NEAR(walker.get_transform().position().y, 0.0f, 0.25f) << "on the floor";
  EXPECT_TRUE(agent.has_path()) << "an agent that has arrived keeps its (spent) path";
  s.run_frame(frame_dt);
  EXPECT_EQ(agent.velocity(), vec3(0, 0, 0)) << "at rest the frame after it arrives";
}

TEST_F(NavAgent, StopsWhenToldAndResumesWhereItWas) {
  ASSERT_TRUE(agent.set_destination({5, 0, 0}));
  // Forty frames are 0.8 seconds, at most 3.2 units at speed 4, so the agent is stopped well short
  // of its goal.
  walk(40);
  const vec3 held = walker.get_transform().position();
  const float left = agent.remaining_distance();
  EXPECT_GT(left, 1.0f);
  agent.set_stopped(true);
  EXPECT_TRUE(agent.is_stopped());
  for (int i = 0; i < 30; ++i) s.run_frame(frame_dt);
  // An exact comparison: a stopped agent must not drift at all, while its path is kept for
  // resuming.
  EXPECT_EQ(walker.get_transform().position(), held);
  EXPECT_EQ(agent.velocity(), vec3(0, 0, 0));
  EXPECT_TRUE(agent.has_path());

  agent.set_stopped(false);
  s.run_frame(frame_dt);
  EXPECT_LT(agent.remaining_distance(), left);
  walk(600);
  EXPECT_LT(flat_distance_to({5, 0, 0}), 0.05f);
}

TEST_F(NavAgent, SpeedAccelerationAndStoppingDistance) {
  agent.auto_braking = false;
  ASSERT_TRUE(agent.set_destination({-5, 0, 8}));  // open floor, 8 units north
  s.run_frame(frame_dt);
  EXPECT_NEAR(glm::length(agent.velocity()), 20 * frame_dt, 1e-3f) << "one frame of acceleration";
  // Each frame adds 20 * 0.02 = 0.4, so the speed of 4 is reached after ten frames. The 25 frames
  // together cover less than 2 of the 8 units, so the agent is still cruising when it is measured.
  for (int i = 0; i < 24; ++i) s.run_frame(frame_dt);
  EXPECT_NEAR(glm::length(agent.velocity()), 4.0f, 1e-3f) << "capped at speed";

  agent.stopping_distance = 2;
  walk(600);
  EXPECT_NEAR(flat_distance_to({-5, 0, 8}), 2.0f, 0.05f);
  s.run_frame(frame_dt);
  EXPECT_EQ(agent.velocity(), vec3(0, 0, 0));
}

TEST_F(NavAgent, TurnsTowardWhereItGoesAtTheAngularSpeed) {
  agent.angular_speed = 90;
  ASSERT_TRUE(agent.set_destination({-5, 0, -8}));     // due south; it faces north (+z)
  for (int i = 0; i < 50; ++i) s.run_frame(frame_dt);  // one second: 90 degrees of its 180
  EXPECT_NEAR(engine::angle(walker.get_transform().forward(), vec3(0, 0, -1)), 90.0f, 1.0f);
  // Sixty frames allow 108 degrees for the 90 that are left, so the agent must also stop turning
  // once it faces south.
  for (int i = 0; i < 60; ++i) s.run_frame(frame_dt);
  EXPECT_NEAR(engine::angle(walker.get_transform().forward(), vec3(0, 0, -1)), 0.0f, 1.0f);
}

TEST_F(NavAgent, RefusesPointsOffTheMeshAndNamesWhy) {
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();  // drops what came before
  EXPECT_FALSE(agent.set_destination({50, 0, 50}));
  EXPECT_FALSE(agent.has_path());
  EXPECT_TRUE(has_warning(
      engine::log::take_since_last_read(),
      "NavMeshAgent on '/Walker': destination (50, 0, 50) is not on the navigation mesh"));
  // Now the destination is good but the walker itself hangs 30 above the floor, so the start of
  // the path is what fails.
  walker.get_transform().set_position({0, 30, 0});
  EXPECT_FALSE(agent.set_destination({5, 0, 0}));
  EXPECT_TRUE(has_warning(engine::log::take_since_last_read(), "is not on the navigation mesh"));
  // A warp puts the agent back on the mesh from a point slightly above it, and planning works
  // again.
  EXPECT_TRUE(agent.warp({-3, 0.5f, 2}));
  EXPECT_NEAR(walker.get_transform().position().x, -3, 0.01f);
  EXPECT_TRUE(agent.set_destination({5, 0, 0}));
}

TEST_F(NavAgent, AnUnreachablePlaceGivesAPartialPathToTheNearestReachablePoint) {
  // An island east of a full-length wall.
  wall.get_component<nav_surface>()->size = {1, 2, 30};
  // A partial path also counts as success here, so a caller who needs to arrive must look at
  // path_status.
  ASSERT_TRUE(agent.set_destination({5, 0, 0}));
  EXPECT_EQ(agent.path_status(), nav_path_status::partial);
  EXPECT_LT(agent.destination().x, 0.0f) << "it can get no further than its side of the wall";
  walk(600);
  EXPECT_LT(walker.get_transform().position().x, -0.5f);
}

TEST(NavSystem, BuildsOnFirstUseAndAgainWhenASurfaceChanges) {
  engine::log::quiet_scope quiet;
  engine::scene s;
  auto& a = s.create_object("Floor A").add_component<nav_surface>();
  a.size = {4, 0.2f, 4};
  auto& b_obj = s.create_object("Floor B");
  auto& b = b_obj.add_component<nav_surface>();
  b.size = {4, 0.2f, 4};
  b_obj.get_transform().set_position({10, 0, 0});
  s.start();
  auto& nav = nav_system::of(s);
  EXPECT_EQ(nav.build_count(), 0) << "nothing is built until someone asks";
  ASSERT_NE(nav.mesh(), nullptr);
  // Floor B covers x from 8 to 12, so this point is found only while that surface is part of the
  // mesh.
  EXPECT_TRUE(nav.mesh()->nearest_point({10, 0, 0}, {0.5f, 1, 0.5f}));
  EXPECT_EQ(nav.build_count(), 1);

  // Disabling a surface counts as a change, and the next request for the mesh rebuilds it.
  b.set_enabled(false);
  EXPECT_FALSE(nav.mesh()->nearest_point({10, 0, 0}, {0.5f, 1, 0.5f}));
  EXPECT_EQ(nav.build_count(), 2);

  a.get_transform().set_position({0, 0, 20});
  EXPECT_TRUE(nav.mesh()->nearest_point({0, 0, 20}, {0.5f, 1, 0.5f})) << "a moved surface rebuilds";
  EXPECT_EQ(nav.build_count(), 3);
  (void)nav.mesh();
  // Asking again with nothing changed reuses the mesh, so the count stays at 3.
  EXPECT_EQ(nav.build_count(), 3);

  a.set_enabled(false);
  // With both floors disabled there is no mesh at all: the result is null and last_error gives the
  // reason.
  EXPECT_EQ(nav.mesh(), nullptr);
  EXPECT_NE(nav.last_error().find("no walkable surface"), std::string::npos) << nav.last_error();
}

TEST(NavSystem, AMeshShapedSurfaceUsesTheObjectsMesh) {
  engine::log::quiet_scope quiet;
  engine::scene s;
  auto& ground = s.create_object("Ground");
  ground.add_component<engine::mesh_filter>().set_shape(engine::builtin_mesh::plane);  // 10 x 10
  ground.add_component<nav_surface>().shape = engine::nav_surface_shape::mesh;
  auto& empty = s.create_object("Empty");
  // This object has no mesh to offer. It earns a warning, but the build goes on with the other
  // surface.
  empty.add_component<nav_surface>().shape = engine::nav_surface_shape::mesh;
  auto& w = s.create_object("Walker");
  w.get_transform().set_position({-3, 0, -3});
  auto& agent = w.add_component<nav_agent>();
  s.start();
  (void)engine::log::take_since_last_read();  // drops what came before
  ASSERT_TRUE(agent.set_destination({3, 0, 3}));
  // The warning appears only now because the request for a path is what triggers the build.
  EXPECT_TRUE(has_warning(engine::log::take_since_last_read(),
                          "NavMeshSurface on '/Empty' has shape mesh but its object has no mesh"));
  for (int i = 0; i < 300 && agent.remaining_distance() > 1e-3f; ++i) s.run_frame(frame_dt);
  EXPECT_NEAR(w.get_transform().position().x, 3, 0.05f);
  EXPECT_NEAR(w.get_transform().position().z, 3, 0.05f);
}

TEST(NavSystem, ASceneWithoutSurfacesHasNoPathAndSaysSo) {
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();  // drops what came before
  engine::scene s;
  auto& agent = s.create_object("Walker").add_component<nav_agent>();
  s.start();
  // With no mesh the request returns false and logs the reason.
  EXPECT_FALSE(agent.set_destination({1, 0, 1}));
  EXPECT_TRUE(has_warning(engine::log::take_since_last_read(), "there is no navigation mesh"));
}
