// Physics components as a scene file gives them: every type and field under its scene name.

#include <gtest/gtest.h>

#include "platform/data/builtin_components.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_2d_world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"

namespace {

// The crate's box is centred 0.25 above the object's origin and is 0.5 tall, so its underside lies
// level with that origin and the crate comes to rest at y = 0. Its rotation is frozen, so landing
// cannot tilt it and the rotation can be compared exactly.
constexpr const char* scene_text = R"({"objects": [
  {"name": "Floor", "components": [{"type": "MeshFilter", "mesh": "Plane"},
                                   {"type": "MeshCollider", "isTrigger": false, "convex": false}]},
  {"name": "Crate", "position": [0, 3, 0], "components": [
    {"type": "BoxCollider", "isTrigger": false, "center": [0, 0.25, 0], "size": [1, 0.5, 1]},
    {"type": "Rigidbody", "mass": 2, "drag": 0, "angularDrag": 0.05, "useGravity": true,
     "isKinematic": false, "freezeRotation": true}]},
  {"name": "Post", "position": [3, 1, 0], "components": [
    {"type": "CapsuleCollider", "isTrigger": true, "center": [0, 0, 0], "radius": 0.3,
     "height": 2, "direction": 1},
    {"type": "SphereCollider", "isTrigger": false, "center": [0, 1.5, 0], "radius": 0.25}]},
  {"name": "Brush", "position": [40, 40, 0], "components": [
    {"type": "BoxCollider2D", "isTrigger": true, "offset": [0, 0], "size": [20, 20]},
    {"type": "Rigidbody2D", "isKinematic": true}]}
]})";

TEST(PhysicsSceneFile, ComponentsLoadUnderTheirSceneNamesAndWork) {
  engine::component_registry reg;
  engine::register_builtin_components(reg);
  auto result = engine::scene_loader(reg).load_text(scene_text, "physics.scene.json", ".");
  ASSERT_TRUE(result.ok()) << result.message();
  engine::scene& s = *result.loaded;
  // 150 steps of 0.02 s make three seconds, time for the crate to fall from y = 3 and settle.
  for (int i = 0; i < 150; ++i) s.run_frame(0.02f);

  // The crate lands on the drawn plane, its box sitting above the body's origin.
  engine::game_object& crate = *s.find("/Crate");
  EXPECT_NEAR(crate.get_transform().position().y, 0, 0.03f);
  EXPECT_EQ(crate.get_component<engine::rigid_body>()->mass(), 2);
  EXPECT_EQ(crate.get_transform().rotation(), engine::identity_rotation());

  engine::raycast_hit hit;
  // The post stands at y = 1 and its sphere is centred 1.5 higher with radius 0.25, so the top is
  // at 2.75. The capsule is a trigger and ends lower, at y = 2.
  ASSERT_TRUE(engine::raycast(s, {3, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->shape().kind, engine::shape_kind::sphere);  // the post's top
  EXPECT_NEAR(hit.distance, 10 - 2.75f, 1e-3f);
  // The brush is 20 wide around (40, 40), so it covers 30..50 on both axes; its kinematic body
  // keeps it there during the run.
  EXPECT_EQ(engine::overlap_point_2d(s, {45, 35}), s.find("/Brush")->get_component<engine::box_collider_2d>().get());
}

}  // namespace
