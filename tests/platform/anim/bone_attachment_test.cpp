/*
 * Puts a rifle beside a rig and checks that the attachment component moves it under a bone found
 * by name. The fixture builds the hierarchy and sets the attachment's fields, each test starts the
 * scene and runs two frames, then reads the rifle's parent and place. The second test covers a
 * name that matches no bone.
 */
#include "platform/anim/bone_attachment.hpp"

#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace {

using engine::vec3;

// An enemy with its rifle beside the rig, as the templates build it: Enemy/Rifle next to
// Enemy/Rig/hips/hand.R.
struct BoneAttachment : ::testing::Test {
  engine::scene s;
  engine::game_object& enemy = s.create_object("Enemy");
  engine::game_object& rig = s.create_object("Rig", &enemy);
  engine::game_object& hips = s.create_object("hips", &rig);
  engine::game_object& hand = s.create_object("hand.R", &hips);
  engine::game_object& rifle = s.create_object("Rifle", &enemy);
  engine::bone_attachment& attach = rifle.add_component<engine::bone_attachment>();

  BoneAttachment() {
    hips.get_transform().set_local_position({0, 1, 0});
    hand.get_transform().set_local_position({0.3f, 0.2f, 0.4f});
    rifle.get_transform().set_local_position({5, 5, 5});
    rifle.get_transform().set_local_scale({0.1f, 0.1f, 0.6f});
    attach.bone = "hand.R";
    attach.position = {0, -0.1f, 0.2f};
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(1.0f / 60);
  }
};

TEST_F(BoneAttachment, TheRifleRidesTheHandAndFallsWithTheBody) {
  s.start();
  frames(2);
  ASSERT_TRUE(attach.attached());
  EXPECT_EQ(rifle.get_transform().parent(), &hand.get_transform());
  EXPECT_EQ(rifle.get_transform().local_scale(), vec3(0.1f, 0.1f, 0.6f));
  const vec3 held = rifle.get_transform().position();
  // Hips, hand and attachment offset add up: y is 1 + 0.2 - 0.1 = 1.1 and z is 0.4 + 0.2 = 0.6.
  // The rifle's own (5, 5, 5) is replaced.
  EXPECT_NEAR(glm::distance(held, vec3{0.3f, 1.1f, 0.6f}), 0, 1e-5f);
  // The death clip lays the hips down: the rifle goes down with them.
  hips.get_transform().set_local_rotation(engine::euler(90, 0, 0));
  hips.get_transform().set_local_position({0, 0.2f, 0});
  // No frame runs after the hips move, so the drop comes through the parent chain alone: 0.2 - 0.6
  // = -0.4.
  EXPECT_LT(rifle.get_transform().position().y, 0.5f);
}

TEST_F(BoneAttachment, ANameNoBoneCarriesLeavesTheObjectWhereItStands) {
  attach.bone = "hand.L";
  s.start();
  frames(2);
  EXPECT_FALSE(attach.attached());
  EXPECT_EQ(rifle.get_transform().parent(), &enemy.get_transform());
  EXPECT_EQ(rifle.get_transform().position(), vec3(5, 5, 5));
}

}  // namespace
