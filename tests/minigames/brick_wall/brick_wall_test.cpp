// The brick wall: the brick mesh, the blast that frees bricks within its radius, bricks that
// freeze again once they have lain still, colliders switched on at start, and the wall layout.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minigames/brick_wall/DWGBrickWall.hpp"
#include "minigames/brick_wall/DWGColliderEnabler.hpp"
#include "minigames/brick_wall/DWGCreateBrick.hpp"
#include "minigames/brick_wall/DWGDestroyer.hpp"
#include "minigames/brick_wall/DWGPhysicsCheck.hpp"
#include "platform/diag/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace {

using engine::vec3;
using trackshot::DWG::DWGBrickWall;
using trackshot::DWG::DWGColliderEnabler;
using trackshot::DWG::DWGCreateBrick;
using trackshot::DWG::DWGDestroyer;
using trackshot::DWG::DWGPhysicsCheck;

// Length of one simulated frame. The tests give durations in seconds and turn them into whole
// frames of this length, so thresholds can only be probed to about a sixtieth of a second.
constexpr float frame_dt = 1.0f / 60.0f;

// A scene with a ground slab; bricks and projectiles are added by each test.
struct yard {
  engine::scene s;
  yard() {
    auto& ground = s.create_object("Ground");
    ground.get_transform().set_position({0, -0.5f, 0});
    // The slab is 1 high and centred at y -0.5, which puts its top at y 0. Bricks placed at y 1 or
    // higher therefore start clear of it.
    ground.add_component<engine::box_collider>().set_size({40, 1, 40});
  }
  // A brick starts kinematic, so the tests read a later non-kinematic body as "freed". It is 0.5
  // long on x and 0.25 on y and z, so its front face lies 0.125 before its centre.
  engine::game_object& brick(vec3 at, const char* tag = "Destructible") {
    auto& b = s.create_object("Brick");
    b.set_tag(tag);
    b.get_transform().set_position(at);
    b.add_component<engine::rigid_body>().set_is_kinematic(true);
    b.add_component<engine::box_collider>().set_size({0.5f, 0.25f, 0.25f});
    return b;
  }
  // A ball that flies along +z at `speed`, carrying a destroyer.
  DWGDestroyer& projectile(vec3 at, float speed, float radius) {
    auto& ball = s.create_object("Ball");
    ball.get_transform().set_position(at);
    auto& body = ball.add_component<engine::rigid_body>();
    body.set_use_gravity(false);
    body.set_mass(5);
    ball.add_component<engine::sphere_collider>().set_radius(0.2f);
    auto& d = ball.add_component<DWGDestroyer>();
    d.radius = radius;
    // Starts the scene here, so a test places the bricks the ball is to meet before calling this.
    // The velocity is set once the scene is running, and no frame has been stepped yet when the
    // destroyer is returned.
    s.start();
    body.set_velocity({0, 0, speed});
    return d;
  }
  // Rounds to the nearest frame instead of truncating, so 0.1 s gives 6 frames even if the float
  // quotient falls just under 6.
  void run(float seconds) {
    for (int i = 0, n = int(std::lround(seconds / frame_dt)); i < n; ++i) s.run_frame(frame_dt);
  }
};

// Dereferences the body without a check, so the object passed in must have a rigid_body.
bool kinematic(engine::game_object& o) { return o.get_component<engine::rigid_body>()->is_kinematic(); }

TEST(DWGCreateBrick, GivesSixFacesOfFourVerticesThatShowOutward) {
  engine::scene s;
  auto& o = s.create_object("Brick");
  DWGCreateBrick::CreateBrick(o, 2, 1, 0.5f);
  ASSERT_TRUE(o.get_component<engine::mesh_renderer>());
  auto filter = o.get_component<engine::mesh_filter>();
  ASSERT_TRUE(filter);
  const engine::mesh& m = *filter->shared_mesh();
  // Six faces with four vertices each: corners are not shared between faces, so each face can
  // carry its own normal and texture coordinates. Two triangles per face give 6 * 2 * 3 = 36
  // indices.
  ASSERT_EQ(m.vertex_count(), 24u);
  ASSERT_EQ(m.triangles().size(), 36u);
  // Face f uses the indices 4f + {3, 1, 0, 3, 2, 1}. For face 1 that is 7, 5, 4, 7, 6, 5, and the
  // last triangle, on face 5, is 20 + {3, 2, 1}.
  EXPECT_EQ((std::vector<std::uint32_t>(m.triangles().begin(), m.triangles().begin() + 12)),
            (std::vector<std::uint32_t>{3, 1, 0, 3, 2, 1, 7, 5, 4, 7, 6, 5}));
  EXPECT_EQ((std::vector<std::uint32_t>(m.triangles().end() - 3, m.triangles().end())),
            (std::vector<std::uint32_t>{23, 22, 21}));
  EXPECT_EQ(m.bounds().center, vec3(0));
  EXPECT_EQ(m.bounds().extents, vec3(1, 0.5f, 0.25f)) << "length along x, width along y, height along z";
  EXPECT_EQ(m.vertices()[0], vec3(-1, -0.5f, 0.25f)) << "the bottom face starts at p0";
  for (std::size_t t = 0; t < 36; t += 3) {
    const auto& v = m.vertices();
    const auto& tri = m.triangles();
    const vec3 a = v[tri[t]], b = v[tri[t + 1]], c = v[tri[t + 2]];
    // Clockwise seen from the front: the cross product points at the viewer.
    const vec3 facing = glm::normalize(glm::cross(b - a, c - a));
    // Both vectors have unit length, so a dot product of 1 means the winding agrees with the
    // stored normal.
    EXPECT_NEAR(glm::dot(facing, m.normals()[tri[t]]), 1, 1e-5) << "triangle " << t / 3;
    // The brick is centred on the origin, so the triangle's centroid itself points outward. A
    // positive dot product rules out a face whose winding and normal are both turned inward, which
    // the check above would accept.
    EXPECT_GT(glm::dot(facing, (a + b + c) / 3.0f), 0) << "triangle " << t / 3 << " faces outward";
  }
  for (std::size_t f = 0; f < 6; ++f) {
    // The two triangles of a face share the edge 3-1, so vertices 0 and 2 are opposite corners and
    // take opposite corners of the texture.
    EXPECT_EQ(m.uv()[4 * f], engine::vec2(1, 1));
    EXPECT_EQ(m.uv()[4 * f + 2], engine::vec2(0, 0));
  }
}

// The ball travels at 20 per second and touches the front of the middle brick when its centre is
// near z 4.675, after about 0.23 s. From there the bricks at x 1.2 and -1.2 are within the radius
// of 2, while the near end of the one at 3.5 is still 3.25 away.
TEST(DWGDestroyer, FreesOnlyDestructibleBodiesWithinItsRadiusOnceAndGoes) {
  yard y;
  engine::game_object& hit = y.brick({0, 1, 5});
  engine::game_object& beside = y.brick({1.2f, 1, 5});
  engine::game_object& far = y.brick({3.5f, 1, 5});
  engine::game_object& plain = y.brick({-1.2f, 1, 5}, "Untagged");
  auto& bare = y.s.create_object("NoBody");  // tagged, in range, but nothing to free
  bare.set_tag("Destructible");
  bare.get_transform().set_position({0, 2, 5});
  bare.add_component<engine::box_collider>();
  DWGDestroyer& d = y.projectile({0, 1, 0}, 20, 2);
  // The object is fetched before the run because the blast removes the destroyer. After that d
  // must not be used, while the ball itself is still needed for the check.
  engine::game_object& ball = d.object();
  y.run(0.5f);
  EXPECT_FALSE(kinematic(hit));
  EXPECT_FALSE(kinematic(beside)) << "within the radius";
  EXPECT_TRUE(kinematic(far)) << "beyond the radius";
  EXPECT_TRUE(kinematic(plain)) << "not tagged Destructible";
  EXPECT_FALSE(ball.get_component<DWGDestroyer>()) << "a projectile blasts once";

  // Later contacts of the same ball free nothing more.
  engine::game_object& later = y.brick({0, 1, 9});
  y.run(1.0f);
  EXPECT_TRUE(kinematic(later));
}

TEST(DWGDestroyer, PushesFreedBricksAwayFromTheImpact) {
  yard y;
  engine::game_object& left = y.brick({-0.8f, 1, 5});
  engine::game_object& right = y.brick({0.8f, 1, 5});
  // The side bricks leave a gap from x -0.55 to 0.55, which a ball of radius 0.2 would fly
  // straight through. This brick fills the middle and takes the impact, so the other two are
  // pushed to opposite sides.
  y.brick({0, 1, 5});
  DWGDestroyer& d = y.projectile({0, 1, 0}, 20, 2);
  // Set after the scene has started but before the first frame, so it is in place when the blast
  // comes.
  d.force = 2000;
  y.run(0.3f);
  EXPECT_LT(left.get_component<engine::rigid_body>()->velocity().x, -1);
  EXPECT_GT(right.get_component<engine::rigid_body>()->velocity().x, 1);
}

// A loose brick floating free of everything, so that only the test puts it to sleep and wakes it.
struct floating_brick {
  yard y;
  engine::game_object* brick;
  engine::rigid_body* body;
  DWGPhysicsCheck* check;
  floating_brick() {
    brick = &y.brick({0, 10, 0});
    body = brick->get_component<engine::rigid_body>().get();
    // The yard makes bricks kinematic, and a kinematic brick already counts as resting. It has to
    // be loose, and without gravity, before the sleep timer can be tested.
    body->set_is_kinematic(false);
    body->set_use_gravity(false);
    check = &brick->add_component<DWGPhysicsCheck>();
    y.s.start();
    y.run(0.1f);
  }
};

TEST(DWGPhysicsCheck, FreezesABrickAsleepForMoreThanTwoSecondsAndNoSooner) {
  struct row {
    float asleep_for;
    bool frozen;
  };
  // The rows lie on either side of the two-second limit, at 114 and 126 frames. Each row builds a
  // new brick, so no time carries over from the one before.
  for (const row r : {row{1.9f, false}, row{2.1f, true}}) {
    floating_brick f;
    EXPECT_FALSE(f.check->sleeping);
    f.body->sleep();
    f.y.run(r.asleep_for);
    EXPECT_EQ(f.body->is_kinematic(), r.frozen) << r.asleep_for << " s asleep";
    EXPECT_EQ(f.check->sleeping, r.frozen);
    if (r.frozen) {
      // Freezing resets the timer, so a brick that is freed later starts its count from zero.
      EXPECT_EQ(f.check->timer, 0);
      // It stays frozen, and a frozen brick counts as resting.
      f.y.run(1.0f);
      EXPECT_TRUE(f.body->is_kinematic());
      EXPECT_TRUE(f.check->sleeping);
    } else {
      // The tolerance is just under two frames, which leaves room for the timer to start a frame
      // late or early.
      EXPECT_NEAR(f.check->timer, r.asleep_for, 0.03f);
    }
  }
}

TEST(DWGPhysicsCheck, ABrickThatWakesCountsAgainFromZero) {
  floating_brick f;
  f.body->sleep();
  f.y.run(1.5f);
  f.body->wake_up();
  // A slight drift keeps the brick awake during the next six frames, long enough for the check to
  // see it moving and clear its timer.
  f.body->set_velocity({0, 0.01f, 0});
  f.y.run(0.1f);
  EXPECT_EQ(f.check->timer, 0);
  f.body->sleep();
  // The two sleeps add up to 3 s, well over the limit, yet the brick must stay loose because only
  // the unbroken 1.5 s counts. The further 0.6 s makes 2.1 s and freezes it.
  f.y.run(1.5f);
  EXPECT_FALSE(f.body->is_kinematic()) << "1.5 s since it fell asleep again";
  f.y.run(0.6f);
  EXPECT_TRUE(f.body->is_kinematic());
}

TEST(DWGPhysicsCheck, ACopiedBrickWatchesItsOwnBody) {
  yard y;
  engine::game_object& original = y.brick({0, 1, 5});
  original.add_component<DWGPhysicsCheck>();
  y.s.start();
  y.run(0.1f);
  engine::game_object& copy = y.s.instantiate(original, {0, 5, 5}, engine::quat(1, 0, 0, 0));
  auto body = copy.get_component<engine::rigid_body>();
  // The copy takes over the original's kinematic state, so it is loosened here. If its check still
  // watched the original's body, the copy would never be frozen and the test would fail on
  // is_kinematic.
  body->set_is_kinematic(false);
  body->set_use_gravity(false);
  y.run(0.1f);
  body->sleep();
  y.run(2.1f);
  EXPECT_TRUE(body->is_kinematic()) << "the copy froze its own body";
  EXPECT_TRUE(copy.get_component<DWGPhysicsCheck>()->sleeping);
}

TEST(DWGPhysicsCheck, ABlastFreesAFrozenBrickAgain) {
  yard y;
  engine::game_object& b = y.brick({0, 1, 5});
  auto& check = b.add_component<DWGPhysicsCheck>();
  y.s.start();
  // The brick has been kinematic from the start and was never put to sleep, but it still comes to
  // count as resting.
  y.run(2.2f);
  EXPECT_TRUE(check.sleeping) << "a standing brick rests";
  auto& ball = y.s.create_object("Ball");
  ball.get_transform().set_position({0, 1, 3});
  auto& body = ball.add_component<engine::rigid_body>();
  body.set_use_gravity(false);
  ball.add_component<engine::sphere_collider>().set_radius(0.2f);
  ball.add_component<DWGDestroyer>();
  body.set_velocity({0, 0, 20});
  // The ball has less than 1.7 to cover at 20 per second, so it hits in under 0.1 s. The rest of
  // the run is far shorter than two seconds, so the brick cannot freeze again before the checks.
  y.run(0.3f);
  EXPECT_FALSE(kinematic(b));
  EXPECT_FALSE(check.sleeping);
}

TEST(DWGPhysicsCheck, ACollapsedWallFreezesWhole) {
  // Bricks freezing one by one must not keep waking the ones that lie on them.
  yard y;
  auto& wall = y.s.create_object("Wall");
  wall.get_transform().set_position({0, 0, 5});
  auto& layout = wall.add_component<DWGBrickWall>();
  // The size has to be set before the scene starts, because the wall lays its bricks from it then.
  layout.Columns = 8;
  layout.Rows = 8;
  y.s.start();
  y.run(0.1f);
  auto& charge = y.s.create_object("Charge");
  charge.get_transform().set_position({0, 1, 4.6f});
  auto& blast = charge.add_component<DWGDestroyer>();
  blast.radius = 5;
  blast.force = 400;
  // The blast is triggered directly, without a ball or a contact, so no projectile is left among
  // the falling bricks.
  blast.ExplodeForce();
  y.run(0.5f);
  int loose = 0;
  for (engine::transform* t : wall.get_transform().children()) loose += kinematic(t->object()) ? 0 : 1;
  // Bricks begin kinematic, so one that the blast missed would pass for frozen at the end. The
  // test stops here unless all 8 * 8 bricks are loose.
  ASSERT_EQ(loose, 64) << "the blast freed every brick";
  // Leaves time to fall and settle and then to lie still for two seconds; a brick that is woken
  // again begins its count anew.
  y.run(12);
  int frozen = 0;
  for (engine::transform* t : wall.get_transform().children())
    frozen += kinematic(t->object()) && t->object().get_component<DWGPhysicsCheck>()->sleeping ? 1 : 0;
  EXPECT_EQ(frozen, 64);
}

TEST(DWGColliderEnabler, SwitchesTheColliderOnAtStartAndGoes) {
  engine::scene s;
  auto& with = s.create_object("With");
  auto& box = with.add_component<engine::box_collider>();
  box.set_enabled(false);
  with.add_component<DWGColliderEnabler>();
  auto& without = s.create_object("Without");
  // With no collider to switch on, the component has nothing to finish and stays on its object.
  without.add_component<DWGColliderEnabler>();
  s.start();
  s.run_frame(frame_dt);
  s.run_frame(frame_dt);
  EXPECT_TRUE(box.enabled());
  EXPECT_FALSE(with.get_component<DWGColliderEnabler>());
  EXPECT_TRUE(without.get_component<DWGColliderEnabler>()) << "without a collider it stays";
}

TEST(DWGBrickWall, LaysRowsOfLooseBricksStandingOnItsOrigin) {
  engine::scene s;
  auto& wall = s.create_object("Wall");
  wall.get_transform().set_position({0, 0, 10});
  auto& layout = wall.add_component<DWGBrickWall>();
  layout.Columns = 4;
  layout.Rows = 3;
  s.start();
  s.run_frame(frame_dt);
  const auto& bricks = wall.get_transform().children();
  ASSERT_EQ(bricks.size(), 12u);
  // The starting values lie far beyond the wall on either side, so the first brick replaces both.
  float lowest = 1e9f, highest = -1e9f;
  for (engine::transform* t : bricks) {
    engine::game_object& b = t->object();
    EXPECT_TRUE(b.compare_tag("Destructible"));
    EXPECT_TRUE(kinematic(b));
    EXPECT_TRUE(b.get_component<engine::box_collider>()->enabled());
    EXPECT_TRUE(b.get_component<DWGPhysicsCheck>());
    EXPECT_EQ(b.get_component<engine::mesh_filter>()->shared_mesh()->bounds().extents, vec3(0.25f, 0.125f, 0.125f));
    lowest = std::min(lowest, t->position().y);
    highest = std::max(highest, t->position().y);
  }
  EXPECT_FLOAT_EQ(lowest, 0.125f) << "the bottom row stands on the origin";
  // Rows are 0.26 apart, a brick height of 0.25 plus a gap of 0.01. The third row is therefore
  // centred at 0.125 + 0.52 = 0.645.
  EXPECT_NEAR(highest, 0.125f + 2 * 0.26f, 1e-5f);
  // Bricks are stored row by row, so with four columns index 4 is the first brick of the second
  // row. Its shift is about half a brick length, which makes the joints overlap.
  EXPECT_NEAR(bricks[4]->position().x - bricks[0]->position().x, 0.255f, 1e-5f) << "the second row is shifted";
}

TEST(DWGBrickWall, ABadSizeLaysNothingAndSaysWhere) {
  engine::log::quiet_scope quiet;
  // Drops lines logged by earlier tests, so the search below can only match what this wall
  // reports.
  engine::log::clear();
  engine::scene s;
  auto& wall = s.create_object("Wall");
  wall.add_component<DWGBrickWall>().Rows = 0;
  s.start();
  EXPECT_TRUE(wall.get_transform().children().empty());
  bool said = false;
  for (const auto& l : engine::log::lines())
    said |= l.text.find("/Wall") != std::string::npos && l.text.find("Rows 0") != std::string::npos;
  EXPECT_TRUE(said);
}

}  // namespace
