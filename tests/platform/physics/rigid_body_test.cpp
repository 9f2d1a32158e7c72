/*
 * Steps rigid bodies through short scenes and checks their velocity, position, sleep state and
 * contact callbacks against values worked out by hand. Bodies from floating() have no gravity, so
 * their motion comes from what the test does to them. Table tests with one scene per case keep
 * earlier bodies from disturbing later ones. Velocity and sleep state are often read straight
 * after a call, with no step between, so those changes must show at once, while positions are
 * checked after steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/diag/log.hpp"
#include "tests/platform/physics/physics_fixture.hpp"

using namespace physics_test;
using engine::force_mode;
using strings = std::vector<std::string>;

namespace {

struct RigidBodies : physics_scene {
  // A static slab whose top face is at y = 0.
  game_object& ground_object() {
    game_object& g = object("Ground", {0, -0.5f, 0});
    box(g, {40, 1, 40});
    return g;
  }
  // Makes a dynamic sphere that stays where it is put until something pushes it. The mass is
  // passed on unchecked, which the bad mass test relies on.
  engine::rigid_body& floating(const std::string& name, vec3 at, float mass = 1) {
    game_object& o = object(name, at);
    sphere(o, 0.5f);
    auto& rb = body(o, false, false);
    rb.set_mass(mass);
    return rb;
  }
};

TEST_F(RigidBodies, FallingBoxLandsOnceThenRestsAndSleeps) {
  game_object& ground = ground_object();
  auto& ground_log = log(ground);
  game_object& crate = object("Crate", {0, 3, 0});
  box(crate);
  auto& rb = body(crate);
  auto& crate_log = log(crate);
  // Without stays, the logs keep only enters and exits, so a long rest on the ground adds nothing
  // and the copied collisions can be counted below.
  crate_log.keep_stays = ground_log.keep_stays = false;
  s.start();
  int asleep_at = -1;
  // Waits up to 300 steps, which is 6 s, and stops at the first one that ends asleep. A value of
  // -1 afterwards means that the crate never slept.
  for (int k = 0; k < 300 && asleep_at < 0; ++k) {
    steps(1);
    if (rb.is_sleeping()) asleep_at = k;
  }
  // A bounce that broke contact would add an exit and a second enter. Taking the lines leaves the
  // copied collisions in place for the checks below.
  EXPECT_EQ(crate_log.take(), (strings{"hit+ Ground"}));
  EXPECT_EQ(ground_log.take(), (strings{"hit+ Crate"}));
  // Falls 2.5 m in about 0.7 s, then sleeps within a few seconds.
  ASSERT_GE(asleep_at, 0);
  EXPECT_LT(asleep_at * step_dt, 4.0f);
  EXPECT_NEAR(crate.get_transform().position().y, 0.5f, 0.03f);

  ASSERT_EQ(crate_log.collisions.size(), 1u);
  const engine::collision& landing = crate_log.collisions.front();
  EXPECT_EQ(landing.rigidbody.get(), nullptr);  // the ground is static
  EXPECT_EQ(landing.get_transform(), &ground.get_transform());
  ASSERT_FALSE(landing.contacts.empty());
  for (const auto& c : landing.contacts) {
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // the crate is pushed up
    EXPECT_LE(c.separation, 0.0f);
  }
  // The velocity is the other object's minus the crate's own. After a fall of 2.5 m the crate
  // moves at about -7 m/s and the ground at 0, so y is about +7.
  EXPECT_GT(landing.relative_velocity.y, 5.0f);  // the ground rushes up at it
  ASSERT_EQ(ground_log.collisions.size(), 1u);
  EXPECT_EQ(ground_log.collisions.front().rigidbody.get(), &rb);
  // The normal points toward the object that receives the callback, so the ground sees the
  // opposite of what the crate sees.
  EXPECT_NEAR(ground_log.collisions.front().contacts.front().normal.y, -1.0f, 1e-3f);
}

struct push_case {
  force_mode mode;
  float mass;
  float expected_dv;  // for a push of 2 along x, after one step
};

TEST_F(RigidBodies, ForceModesScaleByMassOnlyWhereTheyShould) {
  // velocity_change and acceleration ignore mass, while impulse and force divide by it. The last
  // two rows also scale by the step: 2 * 0.02 = 0.04, and 2 * 0.02 / 4 = 0.01.
  const std::vector<push_case> cases{
      {force_mode::velocity_change, 1, 2},    {force_mode::velocity_change, 4, 2},
      {force_mode::impulse, 1, 2},            {force_mode::impulse, 4, 0.5f},
      {force_mode::acceleration, 4, 2 * step_dt}, {force_mode::force, 4, 0.5f * step_dt},
  };
  std::vector<engine::rigid_body*> bodies;
  // Bodies of radius 0.5 stand 3 apart, so they cannot touch within these few steps.
  for (std::size_t i = 0; i < cases.size(); ++i)
    bodies.push_back(&floating("B" + std::to_string(i), {float(i) * 3, 0, 0}, cases[i].mass));
  s.start();
  steps(1);
  for (std::size_t i = 0; i < cases.size(); ++i) bodies[i]->add_force({2, 0, 0}, cases[i].mode);
  steps(1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected_dv, 1e-4f);
    EXPECT_NEAR(bodies[i]->velocity().y, 0, 1e-6f);
  }
  steps(1);  // a force lasts one step; the velocity it gave stays
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expected_dv, 1e-4f);
}

struct blast_case {
  const char* name;
  vec3 at;
  float upwards;
  float expected_speed;  // impulse 10 over falloff radius 5, measured to the body's surface
  vec3 expected_direction;
};

TEST_F(RigidBodies, ExplosionPushesAwayFallingOffLinearlyToNothingAtTheRadius) {
  // The speed is 10 * (1 - d / 5), with d measured to the sphere's surface: at x = 1, d is 0.5 and
  // the speed 9. In the last row the centre counts as (0, -3, 0) for the direction only, giving
  // (3, 3, 0), while the falloff still uses the real distance of 2.5.
  const std::vector<blast_case> cases{
      {"at 1, surface 0.5 away", {1, 0, 0}, 0, 10 * 0.9f, {1, 0, 0}},
      {"at 3, surface 2.5 away", {3, 0, 0}, 0, 10 * 0.5f, {1, 0, 0}},
      {"behind, at -3", {-3, 0, 0}, 0, 10 * 0.5f, {-1, 0, 0}},
      {"above, at 2", {0, 2, 0}, 0, 10 * 0.7f, {0, 1, 0}},
      {"beyond the radius", {6, 0, 0}, 0, 0, {0, 0, 0}},
      {"lifted: the centre seems 3 lower", {3, 0, 0}, 3, 10 * 0.5f, glm::normalize(vec3{3, 3, 0})},
  };
  for (const blast_case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::scene scene;
    auto& o = scene.create_object("Brick");
    o.get_transform().set_position(c.at);
    o.add_component<engine::sphere_collider>().set_radius(0.5f);
    auto& rb = o.add_component<engine::rigid_body>();
    rb.set_use_gravity(false);
    scene.run_frame(step_dt);
    rb.add_explosion_force(10, vec3{0}, 5, c.upwards, force_mode::impulse);
    const vec3 v = rb.velocity();
    EXPECT_NEAR(glm::length(v), c.expected_speed, 1e-4f);
    // Beyond the radius the velocity is zero, and normalising it would divide by zero.
    if (c.expected_speed > 0) {
      EXPECT_LT(glm::length(glm::normalize(v) - c.expected_direction), 1e-4f);
    }
  }
}

TEST_F(RigidBodies, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  game_object& wall = object("Wall", {-2, 0, 0});
  box(wall, {1, 3, 3});
  body(wall, true);
  auto& ball = floating("Ball", {0, 0, 0});
  s.start();
  steps(1);
  for (int k = 1; k <= 30; ++k) {
    // The wall's front face starts at x = -1.5 and gains 0.05 per step, so it reaches the ball's
    // near side at -0.5 after 20 steps and pushes for the rest. It ends at x = 0.
    wall.get_transform().set_position({-2 + 0.05f * float(k), 0, 0});  // 2.5 m/s
    steps(1);
  }
  EXPECT_NEAR(wall.get_transform().position().x, -0.5f, 1e-6f);  // the simulation left it be
  EXPECT_GT(ball.get_transform().position().x, 0.2f);
  EXPECT_GT(ball.velocity().x, 1.0f);
}

TEST_F(RigidBodies, GravityAndKinematicFlagsTakeEffectWhenSwitched) {
  auto& rb = floating("Ball", {0, 10, 0});
  s.start();
  steps(10);
  EXPECT_EQ(rb.get_transform().position().y, 10.0f);
  rb.set_use_gravity(true);
  steps(10);
  const float fallen = 10 - rb.get_transform().position().y;
  // The formula gives 0.196 m for 0.2 s. Stepping that updates velocity before position gives
  // 0.216 m, and the tolerance has to allow for that difference.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.2f * 0.2f, 0.05f);
  // The ball is falling at about 2 m/s here, and the switch must drop that speed as well as hold
  // the position.
  rb.set_is_kinematic(true);
  const vec3 held = rb.get_transform().position();
  steps(10);
  EXPECT_EQ(rb.get_transform().position(), held);
  EXPECT_EQ(rb.velocity(), vec3{0});
}

TEST_F(RigidBodies, AKinematicBodyMovedByCodeStartsAtRestWhenLetGoUnlessCodeGivesItVelocity) {
  struct row {
    bool hop;
    float expected_up;
  };
  // Being carried at 5 m/s must leave no speed behind: the lift starts at 0, and the hopper at
  // exactly 6 rather than 11.
  for (row c : {row{false, 0.0f}, row{true, 6.0f}}) {
    game_object& o = object(c.hop ? "Hopper" : "Lift", {0, 0, 0});
    sphere(o, 0.5f);
    auto& rb = body(o, true, false);
    s.start();
    for (int k = 1; k <= 10; ++k) {
      o.get_transform().set_position({0, 0.1f * float(k), 0});  // 5 m/s up, moved by code
      steps(1);
    }
    rb.set_is_kinematic(false);
    if (c.hop) rb.add_force({0, 6, 0}, force_mode::velocity_change);  // a hop
    EXPECT_NEAR(rb.velocity().y, c.expected_up, 1e-4f) << o.name();
    steps(1);
    EXPECT_NEAR(rb.velocity().y, c.expected_up, 1e-4f) << o.name();  // no gravity, no drag
    EXPECT_NEAR(glm::length(rb.angular_velocity()), 0.0f, 1e-4f);
    // The next object is carried up the same path, so one left behind near y = 1 would collide
    // with it.
    s.destroy_immediate(o);
  }
}

TEST_F(RigidBodies, DragSlowsTheBodyByTheDocumentedRate) {
  auto& rb = floating("Puck", {0, 0, 0});
  rb.set_drag(1);
  s.start();
  rb.set_velocity({10, 0, 0});
  steps(50);
  // Each step divides the speed by 1 + 1 * 0.02, so 50 steps leave 10 / 1.02^50, about 3.715. The
  // tolerance is tight enough to tell this from the smooth decay 10 / e, about 3.679.
  EXPECT_NEAR(rb.velocity().x, 10 / std::pow(1 + step_dt, 50.0f), 0.02f);
}

TEST_F(RigidBodies, RagdollOfKinematicBodiesUnderAParentFallsApartWhenFreed) {
  ground_object();
  game_object& root = object("Enemy", {0, 3, 0});
  root.get_transform().set_rotation(engine::euler(0, 30, 0));
  std::vector<engine::rigid_body*> bones;
  for (int i = 0; i < 3; ++i) {
    game_object& bone = object("Bone" + std::to_string(i), {0, 0, 0}, &root);
    // Replaces the world position given above with a local one: x is -1.5, 0 and 1.5, and y is 0,
    // 1 and 2. The root's turn about y leaves heights alone, so the last bone hangs at 3 + 2 = 5.
    bone.get_transform().set_local_position({float(i) * 1.5f - 1.5f, float(i), 0});
    box(bone, vec3{0.5f});
    bones.push_back(&body(bone, true));
  }
  s.start();
  steps(20);
  EXPECT_FLOAT_EQ(bones[2]->get_transform().position().y, 5.0f);  // held by the kinematic flag
  for (auto* b : bones) b->set_is_kinematic(false);
  steps(200);
  // The root has no body, so the falling bones must not drag it along.
  EXPECT_EQ(root.get_transform().position(), (vec3{0, 3, 0}));
  for (auto* b : bones) {
    engine::transform& t = b->get_transform();
    EXPECT_EQ(t.parent(), &root.get_transform());  // still in the hierarchy
    EXPECT_NEAR(t.position().y, 0.25f, 0.03f);     // each lies on the ground on its own
    // The local pose is what puts the body there under its parent.
    EXPECT_LT(glm::length(root.get_transform().transform_point(t.local_position()) - t.position()), 1e-4f);
    EXPECT_TRUE(b->is_sleeping());
  }
}

TEST_F(RigidBodies, SleepAndWakeUpAreHonouredAndAKinematicBodyNeverSleeps) {
  auto& rb = floating("Ball", {0, 0, 0});
  auto& held = body(object("Held", {5, 0, 0}), true);
  s.start();
  steps(1);
  EXPECT_FALSE(rb.is_sleeping());
  rb.sleep();
  EXPECT_TRUE(rb.is_sleeping());
  rb.wake_up();
  EXPECT_FALSE(rb.is_sleeping());
  // Needed again because wake_up ended the first sleep.
  rb.sleep();
  rb.add_force({1, 0, 0}, force_mode::impulse);  // a push wakes it
  EXPECT_FALSE(rb.is_sleeping());
  // The request to sleep is ignored for a kinematic body.
  held.sleep();
  EXPECT_FALSE(held.is_sleeping());
}

TEST_F(RigidBodies, BadMassIsReplacedWithAWarningNamingTheBody) {
  engine::log::quiet_scope quiet;
  auto& rb = floating("Feather", {0, 0, 0}, -2);
  s.start();
  steps(1);
  EXPECT_TRUE(engine::log::contains("Rigidbody on '/Feather': mass -2"));
  // A speed of 1 from an impulse of 1e-7 means a mass of 1e-7. With -2 still in use, the ball
  // would drift backwards at 5e-8.
  rb.add_force({1e-7f, 0, 0}, force_mode::impulse);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-3f);  // the tiny replacement mass
}

}  // namespace

namespace {

TEST_F(RigidBodies, ChildBodyStaysWhereTheSimulationHasItWhileItsParentBodyMoves) {
  // Parent body first (as a scene loads) or last (its body came back after the child's).
  for (const bool parent_last : {false, true}) {
    SCOPED_TRACE(parent_last ? "parent registered last" : "parent registered first");
    engine::scene scene;
    auto& cart = scene.create_object("Cart");
    cart.add_component<engine::box_collider>();
    auto& cart_body = cart.add_component<engine::rigid_body>();
    auto& lamp = scene.create_object("Lamp", &cart);
    lamp.get_transform().set_local_position({0, 3, 0});
    lamp.add_component<engine::sphere_collider>().set_radius(0.25f);
    lamp.add_component<engine::rigid_body>().set_use_gravity(false);
    scene.start();
    if (parent_last) {
      // Switching the body off and on registers it again, now after the lamp's.
      cart_body.set_enabled(false);
      cart_body.set_enabled(true);
    }
    // In 0.6 s the cart falls about 1.8 m. If moving the parent carried the lamp along, its world
    // height would drop by as much; instead its local height has to grow from 3 to about 4.8.
    for (int i = 0; i < 30; ++i) scene.run_frame(step_dt);
    EXPECT_LT(cart.get_transform().position().y, -1.0f);                   // fell
    EXPECT_NEAR(lamp.get_transform().position().y, 3.0f, 1e-4f);          // floats on
    EXPECT_GT(lamp.get_transform().local_position().y, 4.0f);              // so it rose in the cart
  }
}

}  // namespace

namespace {

TEST_F(RigidBodies, BodyAsleepOnSomethingThatGoesWakesAndFalls) {
  // One way of removing the support. The scene is passed in because destroying the shelf goes
  // through it.
  struct support_case {
    const char* name;
    std::function<void(engine::scene&, game_object&)> take_away;
  };
  const std::vector<support_case> cases{
      {"static shelf disabled",
       [](engine::scene&, game_object& o) { o.get_component<engine::box_collider>()->set_enabled(false); }},
      {"static shelf destroyed", [](engine::scene& s, game_object& o) { s.destroy(o); }},
      {"static shelf moved away", [](engine::scene&, game_object& o) { o.get_transform().set_position({0, 0, 50}); }},
      {"kinematic shelf freed", [](engine::scene&, game_object& o) {
         // The shelf has only a collider until this point. Adding a body with the kinematic flag
         // off makes it fall, and the crate has to wake and fall with it.
         auto& rb = o.add_component<engine::rigid_body>();
         rb.set_is_kinematic(false);
       }},
  };
  for (const support_case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::scene scene;
    auto& shelf = scene.create_object("Shelf");
    shelf.get_transform().set_position({0, 2, 0});
    // The shelf's top is at 2 + 0.25 = 2.25, which is also where the crate's underside starts, so
    // the crate rests from the first step.
    shelf.add_component<engine::box_collider>().set_size({4, 0.5f, 4});
    auto& crate = scene.create_object("Crate");
    crate.get_transform().set_position({0, 2.75f, 0});
    crate.add_component<engine::box_collider>();
    auto& rb = crate.add_component<engine::rigid_body>();
    scene.run_frame(step_dt);
    // Shows that the body starts awake, so the sleep found below comes from lying still.
    ASSERT_FALSE(rb.is_sleeping());
    for (int i = 0; i < 250 && !rb.is_sleeping(); ++i) scene.run_frame(step_dt);
    ASSERT_TRUE(rb.is_sleeping());
    c.take_away(scene, shelf);
    // In 40 steps, 0.8 s, a free fall covers about 3.1 m, which takes the crate from 2.75 to well
    // below 1. A crate that stayed asleep would still be at its old height.
    for (int i = 0; i < 40; ++i) scene.run_frame(step_dt);
    EXPECT_LT(crate.get_transform().position().y, 1.0f);
  }
}

}  // namespace
