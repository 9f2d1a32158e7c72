/*
 * Runs tweens on a started scene and checks the values they reach partway and at the end. A tween
 * is created through the scene's tween set, optionally adjusted by chained calls, and advanced by
 * the frames that the fixture's helper runs. The scene clock's time scale applies to them, and
 * finished, killed or orphaned tweens must leave the active count.
 */
#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"

namespace {

struct TweenTest : ::testing::Test {
  engine::scene s;
  engine::game_object* o = nullptr;
  void SetUp() override {
    o = &s.create_object("O");
    s.start();
  }
  void seconds(float t, float dt = 0.05f) {
    // The small margin absorbs rounding in the summed steps, which could otherwise add a frame: 1
    // s at 0.05 s is 20 frames.
    for (float x = 0; x < t - 1e-4f; x += dt) s.run_frame(dt);
  }
};

TEST_F(TweenTest, MoveByDurationArrivesExactlyAndEasesByDefault) {
  s.tweens().move(o->get_transform(), {10, 0, 0}, 1.0f);
  seconds(0.5f);
  // out_quad at half time: 0.75 of the way.
  EXPECT_NEAR(o->get_transform().position().x, 7.5f, 1e-3f);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(o->get_transform().position().x, 10.0f);
  EXPECT_EQ(s.tweens().active_count(), 0u);
}

TEST_F(TweenTest, SpeedBasedTakesDistanceOverSpeed) {
  // A distance of 4 at speed 2 takes 2 s, so with linear easing the object is at 2 after one
  // second.
  s.tweens().move(o->get_transform(), {0, 0, 4}, 2.0f).speed_based().set_ease(engine::ease::linear);
  seconds(1.0f);
  EXPECT_NEAR(o->get_transform().position().z, 2.0f, 1e-3f);
  seconds(1.0f);
  EXPECT_FLOAT_EQ(o->get_transform().position().z, 4.0f);
}

TEST_F(TweenTest, TimeScaleStretchesAndZeroHolds) {
  s.tweens().move_local_axis(o->get_transform(), 1, 1.0f, 1.0f).set_ease(engine::ease::linear);
  s.clock().set_time_scale(0);
  seconds(1.0f);
  EXPECT_FLOAT_EQ(o->get_transform().local_position().y, 0.0f);
  // One real second now adds 0.4 s, which is 0.4 of a linear one-second move to 1.
  s.clock().set_time_scale(0.4f);
  seconds(1.0f);
  EXPECT_NEAR(o->get_transform().local_position().y, 0.4f, 1e-3f);
}

TEST_F(TweenTest, RotationsValuesAndScale) {
  float v = 0;
  bool done = false;
  s.tweens().rotate(o->get_transform(), engine::vec3{0, 90, 0}, 0.5f);
  s.tweens().scale(o->get_transform(), {2, 2, 2}, 0.5f);
  s.tweens().value(*o, 0, 5, 0.5f, [&](float x) { v = x; }).on_complete([&] { done = true; });
  seconds(0.5f);
  EXPECT_NEAR(o->get_transform().euler_angles().y, 90.0f, 1e-2f);
  EXPECT_FLOAT_EQ(o->get_transform().local_scale().x, 2.0f);
  EXPECT_FLOAT_EQ(v, 5.0f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, OneEulerAngleKeepsTheOthers) {
  o->get_transform().set_local_euler_angles({10, 20, 0});
  // Axis 2 is z; x and y must keep the 10 and 20 set above.
  s.tweens().rotate_local_axis(o->get_transform(), 2, 30.0f, 0.2f);
  seconds(0.3f);
  auto e = o->get_transform().local_euler_angles();
  EXPECT_NEAR(e.x, 10, 1e-2f);
  EXPECT_NEAR(e.y, 20, 1e-2f);
  EXPECT_NEAR(e.z, 30, 1e-2f);
}

TEST_F(TweenTest, KillAllAndDestroyEndTweensQuietly) {
  s.tweens().move(o->get_transform(), {1, 0, 0}, 1.0f);
  s.tweens().rotate(o->get_transform(), engine::vec3{0, 90, 0}, 1.0f);
  // No frame has run yet, so the object must still be at its starting position afterwards.
  s.tweens().kill_all(*o);
  seconds(0.2f);
  EXPECT_EQ(o->get_transform().position().x, 0.0f);
  auto& other = s.create_object("Other");
  s.tweens().move(other.get_transform(), {1, 0, 0}, 1.0f);
  s.destroy(other);
  seconds(0.5f);
  EXPECT_EQ(s.tweens().active_count(), 0u);
}

}  // namespace
