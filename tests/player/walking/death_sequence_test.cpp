/*
 * Plays the death sequence frame by frame and checks when the HUD goes, when the dead arms appear
 * and when each pose is reached. SetUp builds a rig with a camera and hidden arms, and a separate
 * object runs the routine that Health::DieAnims returns. That routine is reached through the
 * shared Health::instance, so the tests rely on it being the fixture's own Health. Time passes
 * only through run_frame, in steps of 0.05 s.
 */
#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"
#include "player/walking/Health.hpp"

namespace {

using engine::vec3;

// Stands in for the player, which runs the death sequence as a routine of its own.
class RoutineHost : public engine::behaviour<RoutineHost> {
 public:
  static constexpr std::string_view component_name = "RoutineHost";
};

// Brings an angle from 0 to 360 into -180 to 180, so that one just below zero, such as 359.9,
// reads as -0.1 and not as nearly a full turn. A single 360 is taken off, so larger inputs are not
// covered.
float signed_degrees(float a) { return a > 180 ? a - 360 : a; }

struct DeathSequenceTest : ::testing::Test {
  engine::scene s;
  trackshot::Health* health = nullptr;
  engine::game_object* cam = nullptr;
  engine::game_object* arms = nullptr;
  engine::game_object* hud_a = nullptr;
  engine::game_object* hud_b = nullptr;
  RoutineHost* player = nullptr;

  void SetUp() override {
    auto& rig = s.create_object("Rig");
    health = &rig.add_component<trackshot::Health>();
    cam = &s.create_object("Camera", &rig);
    arms = &s.create_object("ArmsDead", &rig);
    // Hidden at first, so that their appearing can be seen as an effect of the sequence.
    arms->set_active(false);
    hud_a = &s.create_object("Cross");
    hud_b = &s.create_object("Ammo");
    player = &s.create_object("Player").add_component<RoutineHost>();
    health->FpsCam = cam;
    health->ArmsDead = arms;
    health->UIToDeactivateOnDie = {hud_a, hud_b};
    health->FpsCamPosition = {0, -1, 0.5f};
    health->FpsCamRotation = {0, 0, 80};
    // The four durations all differ, so a tween that used another's duration would arrive at the
    // wrong check.
    health->MoveDuration = 1;
    health->RotateDuration = 0.5f;
    health->ArmsPosition = {0, -0.5f, 0};
    health->ArmsRotation = {40, 0, 0};
    health->ArmsDurationToPos = 0.25f;
    health->ArmsDurationToRot = 2;
    s.start();
  }
  void seconds(float t) {
    // The small slack absorbs rounding in the summed steps. For 0.25 it gives five frames; without
    // it, a sum landing just under 0.25 would add a sixth.
    for (float x = 0; x < t - 1e-4f; x += 0.05f) s.run_frame(0.05f);
  }
  void die() { player->start_routine(trackshot::Health::instance->DieAnims()); }
};

TEST_F(DeathSequenceTest, StartsOnTheNextFrameThenHidesTheHudAndShowsTheDeadArms) {
  die();
  // Starting the routine runs none of its body yet, so the HUD and the arms are unchanged until a
  // frame passes.
  EXPECT_TRUE(hud_a->active_self());
  EXPECT_FALSE(arms->active_self());
  s.run_frame(0.05f);
  EXPECT_FALSE(hud_a->active_self());
  EXPECT_FALSE(hud_b->active_self());
  EXPECT_TRUE(arms->active_self());
}

TEST_F(DeathSequenceTest, PosesArriveAfterTheirOwnDurations) {
  die();
  s.run_frame(0.05f);  // the sequence starts; its tweens take their first step next frame
  struct Check {
    float at;
    bool arms_pos, cam_rot, cam_pos, arms_rot;
  };
  // Arms position 0.25 s, camera rotation 0.5 s, camera position 1 s, arms rotation 2 s.
  const Check checks[] = {{0.25f, true, false, false, false},
                          {0.5f, true, true, false, false},
                          {1.0f, true, true, true, false},
                          {2.0f, true, true, true, true}};
  float elapsed = 0;
  for (const Check& c : checks) {
    // Check times count from the start of the tweens, so each round runs only the remainder: 0.25,
    // 0.25, 0.5 and 1 s.
    seconds(c.at - elapsed);
    elapsed = c.at;
    SCOPED_TRACE(testing::Message() << "at " << c.at << " s");
    const vec3 ap = arms->get_transform().local_position();
    const vec3 cp = cam->get_transform().local_position();
    // Comparing with the expected flag tests both ways: a pose must have arrived by its time, and
    // must not be there at an earlier check.
    EXPECT_EQ(engine::approximately(ap, health->ArmsPosition), c.arms_pos);
    EXPECT_EQ(engine::approximately(cp, health->FpsCamPosition), c.cam_pos);
    EXPECT_EQ(std::abs(signed_degrees(cam->get_transform().local_euler_angles().z) - 80) < 1e-2f, c.cam_rot);
    EXPECT_EQ(std::abs(signed_degrees(arms->get_transform().local_euler_angles().x) - 40) < 1e-2f, c.arms_rot);
  }
}

TEST_F(DeathSequenceTest, WithoutDeadArmsNothingChanges) {
  health->ArmsDead = nullptr;
  die();
  // As long as the slowest tween, so a camera move started by mistake would have finished and
  // would show below.
  seconds(2);
  EXPECT_TRUE(hud_a->active_self());
  EXPECT_TRUE(hud_b->active_self());
  EXPECT_TRUE(engine::approximately(cam->get_transform().local_position(), vec3{0, 0, 0}));
}

TEST_F(DeathSequenceTest, TheFirstDeathRigCreatedIsTheOneUsed) {
  // SetUp has already created a Health, so this later one must not take over the shared instance.
  auto& second = s.create_object("SecondRig").add_component<trackshot::Health>();
  EXPECT_NE(trackshot::Health::instance.get(), &second);
  EXPECT_EQ(trackshot::Health::instance.get(), health);
}

}  // namespace
