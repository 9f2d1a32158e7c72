/*
 * Casts rays, fans of rays and sphere overlaps into small scenes and checks which colliders come
 * back, how far off they are and which body they name. Unit boxes are placed by the distance of
 * their near face, so the expected distances can be read off the scene setup. Several tests edit a
 * transform, a size or a setting after the scene has started and query again without a step, which
 * requires queries to pick up pending changes themselves. Mesh index checks and world bounds are
 * tested here too, without a query.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/physics/mesh_collider.hpp"
#include "platform/scene/layers.hpp"
#include "tests/platform/physics/physics_fixture.hpp"

using namespace physics_test;
using engine::layer_mask;
using engine::raycast_hit;

namespace {

constexpr vec3 along_z{0, 0, 1};

// Sets one bit per listed layer: only({0, 10}) gives 1 + 1024 = 1025. An empty list leaves 0,
// which matches no layer, while a default layer_mask{} is used below to mean every layer.
layer_mask only(std::initializer_list<int> layers) {
  layer_mask m{0};
  // The layer must lie in 0 to 31, since shifting a 32-bit value further is undefined.
  for (int l : layers) m.bits |= 1u << l;
  return m;
}

struct Queries : physics_scene {
  // A unit box whose near face (toward -z) is at z = near_face.
  game_object& plate(const std::string& name, float near_face, int layer = 0, bool trigger = false) {
    // The box is centred half a unit behind its face: near_face 2 puts the centre at z = 2.5, and
    // a ray from the origin along +z meets it at distance 2.
    game_object& o = object(name, {0, 0, near_face + 0.5f});
    o.set_layer(layer);
    box(o, vec3{1}, trigger);
    return o;
  }
  // Turns a miss into the string "none", so hits and misses compare the same way. No object in
  // these tests may therefore be called "none".
  std::string first_hit(vec3 from, vec3 dir, float max = engine::infinite_distance,
                        layer_mask mask = engine::layers::default_raycast_mask(),
                        engine::query_triggers triggers = engine::query_triggers::world_setting) {
    raycast_hit hit;
    if (!engine::raycast(s, from, dir, hit, max, mask, triggers)) return "none";
    return hit.collider->object().name();
  }
};

struct ray_case {
  const char* name;
  float max_distance;
  layer_mask mask;
  const char* expected;
};

// The near faces stand at z = 1, 2, 5 and 8 on one line, so each layer taken out of the mask
// uncovers the next plate. The nearest one is created last, so creation order cannot produce the
// right answer.
TEST_F(Queries, RayFindsTheClosestColliderInItsMaskAndReach) {
  plate("Near", 2, 9);
  plate("Middle", 5, 10);
  plate("Far", 8, 0);
  plate("Unseen", 1, engine::layers::ignore_raycast);
  // The reaches 4.9 and 5.01 lie on either side of Middle's face at z = 5 and avoid 5 itself,
  // where rounding would decide.
  const std::vector<ray_case> cases{
      {"default layers: Ignore Raycast is left out", engine::infinite_distance,
       engine::layers::default_raycast_mask(), "Near"},
      {"every layer", engine::infinite_distance, layer_mask{}, "Unseen"},
      {"without the near layer", engine::infinite_distance, only({0, 10}), "Middle"},
      {"only the default layer", engine::infinite_distance, only({0}), "Far"},
      {"too short to reach the middle", 4.9f, only({0, 10}), "none"},
      {"just long enough", 5.01f, only({0, 10}), "Middle"},
      {"no layer", engine::infinite_distance, only({}), "none"},
  };
  s.start();
  for (const ray_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(first_hit(vec3{0}, along_z, c.max_distance, c.mask), c.expected);
  }
}

TEST_F(Queries, WallBlocksTheRayAndTheHitDescribesItsFace) {
  plate("Wall", 3);
  game_object& target = plate("Target", 6);
  auto& rb = body(target, true);
  s.start();
  raycast_hit hit;
  // The direction has length 2. A distance counted in multiples of it would be 1.5, so the
  // expected 3 pins distances to world units.
  ASSERT_TRUE(engine::raycast(s, {0.2f, 0.1f, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  EXPECT_EQ(hit.transform, &hit.collider->get_transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
  EXPECT_LT(glm::length(hit.point - vec3{0.2f, 0.1f, 3}), 1e-3f);
  EXPECT_LT(glm::length(hit.normal - vec3{0, 0, -1}), 1e-3f);
  // Beside the wall the target is hit, and the hit names its body.
  ASSERT_TRUE(engine::raycast(s, {0, 0, 4.5f}, along_z, hit));
  // The same hit object is reused, so the null body left by the wall must be overwritten.
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(Queries, TriggersAreHitUnlessTheWorldOrTheQuerySaysOtherwise) {
  plate("Zone", 2, 0, true);
  plate("Wall", 4);
  s.start();
  using engine::query_triggers;
  EXPECT_EQ(first_hit(vec3{0}, along_z), "Zone");
  EXPECT_EQ(first_hit(vec3{0}, along_z, 100, layer_mask{}, query_triggers::ignore), "Wall");
  // From here world_setting means that triggers are skipped, yet an explicit argument to the query
  // still wins.
  world().set_queries_hit_triggers(false);
  EXPECT_EQ(first_hit(vec3{0}, along_z), "Wall");
  EXPECT_EQ(first_hit(vec3{0}, along_z, 100, layer_mask{}, query_triggers::hit), "Zone");
}

TEST_F(Queries, QueriesSeeTransformsMovedByCodeAndCollidersMadeThisFrame) {
  game_object& door = plate("Door", 3);
  s.start();
  steps(1);
  EXPECT_EQ(first_hit(vec3{0}, along_z), "Door");
  door.get_transform().set_position({5, 0, 3.5f});  // slid aside, no step since
  EXPECT_EQ(first_hit(vec3{0}, along_z), "none");
  plate("Late", 7);  // made after the start, no step since
  EXPECT_EQ(first_hit(vec3{0}, along_z), "Late");
  // The scaled door spans x from -5 to 15 and so covers x = 0 again, with its face at z = 3 in
  // front of Late at z = 7.
  door.get_transform().set_local_scale({20, 1, 1});  // grows back across the ray
  EXPECT_EQ(first_hit(vec3{0}, along_z), "Door");
}

TEST_F(Queries, QueriesSeeWhereTheLastStepLeftAFastBody) {
  game_object& rock = object("Rock", {0, 2, 5});
  sphere(rock, 0.5f);
  auto& rb = body(rock, false, false);
  s.start();
  // Ten steps of 50 * 0.02 = 1 m take the rock from y = 2 to y = -8.
  rb.set_velocity({0, -50, 0});  // a metre per step, farther than the bounds tree looks ahead
  steps(10);
  const float y = rock.get_transform().position().y;
  ASSERT_NEAR(y, -8, 1e-3f);
  raycast_hit hit;
  ASSERT_TRUE(engine::raycast(s, {0, y, 0}, along_z, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // One metre higher is where the rock was a step earlier, so a hit here would mean that the query
  // used an outdated position.
  EXPECT_FALSE(engine::raycast(s, {0, y + 1, 0}, along_z));
}

// Around spans z from -0.5 to 0.5, so the ray starts at its centre and has to leave through its
// far side unnoticed.
TEST_F(Queries, RayStartingInsideAShapeDoesNotHitIt) {
  plate("Around", -0.5f);
  plate("Ahead", 3);
  s.start();
  EXPECT_EQ(first_hit(vec3{0}, along_z), "Ahead");
}

TEST_F(Queries, ChildColliderOfABodyIsHitAsItselfWithTheBodyNamed) {
  game_object& rig = object("Rig", {0, 0, 5});
  auto& rb = body(rig, true);
  box(rig, vec3{0.5f});
  game_object& head = object("spine.006", {0, 1, 5}, &rig);
  sphere(head, 0.25f);
  s.start();
  raycast_hit hit;
  // At y = 1 the ray clears the rig's own box, which ends at y = 0.25, and meets the head at 5 -
  // 0.25 = 4.75. The collider is the child's, while the body comes from the parent.
  ASSERT_TRUE(engine::raycast(s, {0, 1, 0}, along_z, hit));
  EXPECT_EQ(hit.collider->object().name(), "spine.006");
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
  ASSERT_TRUE(engine::raycast(s, {0, 0, 0}, along_z, hit));
  EXPECT_EQ(hit.collider->object().name(), "Rig");
}

TEST_F(Queries, RaycastAllListsEveryHitNearestFirst) {
  plate("C", 7);
  plate("A", 1);
  plate("B", 4);
  s.start();
  std::vector<std::string> names;
  std::vector<float> distances;
  for (const raycast_hit& h : engine::raycast_all(s, vec3{0}, along_z)) {
    names.push_back(h.collider->object().name());
    distances.push_back(h.distance);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  // Stops the test before distances[1] could be read from a shorter list.
  ASSERT_EQ(distances.size(), 3u);
  EXPECT_NEAR(distances[1], 4, 1e-3f);
}

TEST_F(Queries, MeshColliderIsHitFromTheFrontOnly) {
  game_object& floor = object("Floor", {0, 0, 0});
  // Two triangles facing up: clockwise seen from above.
  floor.add_component<engine::mesh_collider>().set_mesh(
      {{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}});
  floor.get_transform().set_local_scale({2, 1, 2});
  s.start();
  raycast_hit hit;
  ASSERT_TRUE(engine::raycast(s, {8, 3, 8}, {0, -1, 0}, hit));  // inside only once scaled
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
  EXPECT_LT(glm::length(hit.normal - vec3{0, 1, 0}), 1e-3f);
  // From below the ray meets only the backs of the triangles and passes through.
  EXPECT_FALSE(engine::raycast(s, {0, -3, 0}, {0, 1, 0}, hit));
}

TEST_F(Queries, MeshColliderRejectsIndicesThatNameNoVertex) {
  engine::mesh_collider m;
  // Both indices name existing vertices, but two of them cannot make a triangle.
  EXPECT_THROW(m.set_mesh({{{0, 0, 0}, {1, 0, 0}}, {0, 1}}), std::invalid_argument);
  try {
    // Three vertices allow indices 0 to 2. The 3 is the sixth entry, which the message counts from
    // zero as position 5.
    m.set_mesh({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("index 3 at position 5"), std::string::npos) << e.what();
  }
}

TEST_F(Queries, BadRayArgumentsHitNothing) {
  plate("Wall", 2);
  s.start();
  EXPECT_FALSE(engine::raycast(s, vec3{0}, vec3{0}));
  EXPECT_FALSE(engine::raycast(s, vec3{0}, along_z, -1));
  EXPECT_FALSE(engine::raycast(s, vec3{0}, vec3{std::nanf(""), 0, 1}));
}

// The surfaces lie 1.5 (Ball), 1.7 (Zone), 2 (Rod), 2.5 (Brick) and 8.5 (Far) from the origin, and
// the growing radii take them in one at a time.
TEST_F(Queries, SphereOverlapFindsWhatTouchesItInIdOrder) {
  game_object& brick = object("Brick", {3, 0, 0});  // its face at x = 2.5
  box(brick);
  body(brick, true);
  game_object& ball = object("Ball", {-2, 0, 0});  // its surface at x = -1.5
  sphere(ball, 0.5f);
  game_object& zone = object("Zone", {0, 2.2f, 0});
  box(zone, vec3{1}, true);  // its bottom at y = 1.7
  game_object& far = object("Far", {0, 0, 9});
  box(far);
  far.set_layer(9);
  game_object& rod = object("Rod", {0, 0, -3});
  auto& capsule = rod.add_component<engine::capsule_collider>();
  capsule.set_direction(2);  // 2 long along z: its tip at z = -2
  s.start();
  auto names = [&](float radius, layer_mask mask = {},
                   engine::query_triggers t = engine::query_triggers::world_setting) {
    std::vector<std::string> out;
    for (engine::collider* c : engine::overlap_sphere(s, vec3{0}, radius, mask, t))
      out.push_back(c->object().name());
    return out;
  };
  using v = std::vector<std::string>;
  EXPECT_EQ(names(1.4f), v{});
  EXPECT_EQ(names(1.6f), (v{"Ball"}));
  EXPECT_EQ(names(1.8f), (v{"Ball", "Zone"}));
  EXPECT_EQ(names(1.8f, {}, engine::query_triggers::ignore), (v{"Ball"}));
  EXPECT_EQ(names(2.1f), (v{"Ball", "Zone", "Rod"}));
  // Brick is the farthest of the four but comes first, because the order follows creation and not
  // distance.
  EXPECT_EQ(names(2.6f), (v{"Brick", "Ball", "Zone", "Rod"}));
  EXPECT_EQ(names(9, only({9})), (v{"Far"}));
}

TEST_F(Queries, SizesChangedAtRunTimeAreSeenByTheNextQuery) {
  game_object& o = object("Ball", {0, 0, 5});
  auto& ball = sphere(o, 0.5f);
  s.start();
  raycast_hit hit;
  ASSERT_TRUE(engine::raycast(s, vec3{0}, along_z, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ball.set_radius(2);
  ASSERT_TRUE(engine::raycast(s, vec3{0}, along_z, hit));
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
  // The offset moves the sphere's middle to z = 4, so its near side is at 4 - 2 = 2.
  ball.set_center({0, 0, -1});
  ASSERT_TRUE(engine::raycast(s, vec3{0}, along_z, hit));
  EXPECT_NEAR(hit.distance, 2, 1e-3f);
}

// One collider and the world bounds expected of it. The extents are half sizes, and the centre
// includes the object's position at x = 10.
struct bounds_case {
  const char* name;
  // The lambdas spell out their reference return type, because a deduced one would return the
  // collider by value.
  std::function<engine::collider&(game_object&)> make;
  vec3 scale;
  vec3 euler;
  vec3 centre;
  vec3 extents;
};

TEST_F(Queries, BoundsFollowShapeScaleAndRotation) {
  const std::vector<bounds_case> cases{
      {"box", [](game_object& o) -> engine::collider& {
         auto& b = o.add_component<engine::box_collider>();
         b.set_size({2, 4, 6});
         b.set_center({1, 0, 0});
         return b;
       }, {1, 1, 1}, {0, 0, 0}, {11, 0, 0}, {1, 2, 3}},
      {"box turned a quarter about y, scaled", [](game_object& o) -> engine::collider& {
         auto& b = o.add_component<engine::box_collider>();
         // Scale applies before rotation: half sizes (1, 2, 3) become (2, 2, 3), and the quarter
         // turn about y swaps x and z to give (3, 2, 2).
         b.set_size({2, 4, 6});
         return b;
       }, {2, 1, 1}, {0, 90, 0}, {10, 0, 0}, {3, 2, 2}},
      {"sphere under non-uniform scale", [](game_object& o) -> engine::collider& {
         // A sphere stays round and takes the largest scale axis: 0.5 * 3 = 1.5 in each direction.
         return o.add_component<engine::sphere_collider>();
       }, {1, 3, 2}, {0, 0, 0}, {10, 0, 0}, {1.5f, 1.5f, 1.5f}},
      {"capsule along x", [](game_object& o) -> engine::collider& {
         auto& c = o.add_component<engine::capsule_collider>();
         c.set_direction(0);
         // The height includes the round ends, so half of it, 2, is the whole extent along x.
         c.set_height(4);
         return c;
       }, {1, 1, 1}, {0, 0, 0}, {10, 0, 0}, {2, 0.5f, 0.5f}},
  };
  for (const bounds_case& c : cases) {
    SCOPED_TRACE(c.name);
    // This scene is never started or stepped, so bounds() has to work from the transform alone.
    engine::scene scene;
    auto& o = scene.create_object("O");
    o.get_transform().set_position({10, 0, 0});
    o.get_transform().set_local_scale(c.scale);
    o.get_transform().set_rotation(engine::euler(c.euler));
    const engine::bounds b = c.make(o).bounds();
    EXPECT_LT(glm::length(b.center - c.centre), 1e-4f);
    EXPECT_LT(glm::length(b.extents - c.extents), 1e-4f);
  }
}

// A fan of rays from one point reaches exactly as far as a raycast along each of its rays:
// stopped by solids, by triggers only when asked, by layers in the mask, and by a body moved by
// code this frame where it is now.
TEST_F(Queries, AFanOfRaysReachesAsFarAsARaycastAlongEach) {
  plate("Wall", 4);
  plate("Hidden", 2, 3);
  plate("Gate", 1, 0, true);
  game_object& ball = object("Ball", {3, 0, 0});
  sphere(ball, 0.5f);
  body(ball, true);
  steps(1);
  ball.get_transform().set_position({3, 0, 3});
  const vec3 origin{0, 0, -1};
  // The second ray is (6, 0, 8) long, 10 in all, and runs through the ball's new centre at (3, 0,
  // 3), so the ball stops it at 4.5 when the mask includes it. The third ends at the origin of the
  // fan and has length zero.
  const std::vector<vec3> ends{{0, 0, 9}, {6, 0, 7}, {0, 0, -1}, {0, 0, 0.5f}, {6, 0, -1}, {0.2f, 0.1f, 3}};
  struct mode {
    layer_mask mask;
    engine::query_triggers triggers;
  };
  for (const mode m : {mode{engine::layers::default_raycast_mask(), engine::query_triggers::ignore},
                       mode{engine::layers::default_raycast_mask(), engine::query_triggers::hit},
                       mode{only({3}), engine::query_triggers::ignore}, mode{only({0}), engine::query_triggers::hit}}) {
    // No reach can be negative, so an entry that the fan fails to write shows up as -1.
    std::vector<float> reach(ends.size(), -1);
    world().raycast_fan(origin, ends, reach, m.mask, m.triggers);
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const vec3 edge = ends[i] - origin;
      const float length = glm::length(edge);
      raycast_hit hit;
      // Testing the length first keeps the zero-length ray from dividing by zero; its expected
      // reach is 0.
      const bool blocked = length > 0 && engine::raycast(s, origin, edge / length, hit, length, m.mask, m.triggers);
      // The comparison is exact, so the fan must arrive at the same float as the single raycast.
      EXPECT_EQ(reach[i], blocked ? hit.distance : length) << "ray " << i << " mask " << m.mask.bits;
    }
  }
}

}  // namespace
