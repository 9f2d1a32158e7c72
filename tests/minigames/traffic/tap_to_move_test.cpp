// The tap-to-move character: taps on the ground send it along the navigation mesh, a new tap
// re-targets it, a tap on nothing changes nothing, and the exit trigger sends it out by itself.

#include <gtest/gtest.h>

#include "core/track/TriggerFinish.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/ui/slider.hpp"
#include "traffic_world.hpp"

namespace {

using engine::vec3;
using traffic_test::traffic_world;
using trackshot::MoveToClickPoint;

// Reads the animator's flag, which the tests check beside IsMove because movement and animation
// could drift apart.
bool walking(const traffic_world& w) { return w.anim->get_bool("Walk"); }

TEST(MoveToClickPoint, ATapSendsItThereAndItStopsWithinOneUnit) {
  traffic_world w;
  w.floor();
  auto& m = w.walker({0, 0, -8}, {0, 0, 12});
  w.start();
  w.gm->play();
  w.frames(1);
  w.tap({4, 0, 6});
  EXPECT_TRUE(m.IsMove);
  EXPECT_TRUE(walking(w));
  EXPECT_NEAR(m.HitPos.x, 4, 1e-3);
  EXPECT_NEAR(m.HitPos.z, 6, 1e-3);
  // The target is about 14.6 units away, the root of 4 x 4 + 14 x 14, so one second must not be
  // enough and seven in all must be.
  w.run_for(1);
  EXPECT_TRUE(m.IsMove) << "still on the way";
  w.run_for(6);
  EXPECT_FALSE(m.IsMove);
  EXPECT_FALSE(walking(w));
  EXPECT_TRUE(w.agent->is_stopped());
  EXPECT_LT(engine::distance(m.get_transform().position(), m.HitPos), MoveToClickPoint::arrival);
}

TEST(MoveToClickPoint, ATapBeforePlayIsIgnored) {
  traffic_world w;
  w.floor();
  auto& m = w.walker({0, 0, -8}, {0, 0, 12});
  w.start();
  w.frames(1);
  EXPECT_EQ(engine::nav_system::of(w.s).build_count(), 1) << "the mesh is built before the first tap";
  w.tap({4, 0, 6});
  w.run_for(2);
  EXPECT_FALSE(m.IsMove);
  // Exact equality is meant: the character must not have moved at all, not even a little.
  EXPECT_EQ(m.get_transform().position(), (vec3{0, 0, -8}));
}

TEST(MoveToClickPoint, ATapOnNothingKeepsTheTargetAndANewTapReplacesIt) {
  traffic_world w;
  w.floor();
  auto& m = w.walker({0, 0, -8}, {0, 0, 12});
  w.start();
  w.gm->play();
  w.frames(1);
  w.tap({-6, 0, 8});
  w.run_for(0.5);
  // Both values are copies, so the next tap cannot change what they are compared with.
  const vec3 first = m.HitPos;
  const vec3 heading = w.agent->destination();
  w.tap({0, 0, 60});  // off the floor: the ray meets nothing
  EXPECT_EQ(m.HitPos, first);
  EXPECT_EQ(w.agent->destination(), heading);
  EXPECT_TRUE(m.IsMove);
  w.tap({6, 0, -2});
  EXPECT_NEAR(m.HitPos.x, 6, 1e-3);
  EXPECT_NEAR(m.HitPos.z, -2, 1e-3);
  w.run_for(8);
  EXPECT_FALSE(m.IsMove);
  EXPECT_LT(engine::distance(m.get_transform().position(), vec3{6, 0, -2}), 1) << "it went to the new point";
}

TEST(MoveToClickPoint, APointItCannotReachKeepsItWalking) {
  traffic_world w;
  w.block("Floor", {0, -0.5f, 0}, {20, 1, 20}, true);
  // The floor ends at z = 10 and the island starts at z = 11, so a gap of one unit parts them. The
  // tap at z = 13 does hit ground, but the nearest floor is 3 units short, beyond the arrival
  // distance of one unit.
  w.block("Island", {0, -0.5f, 13}, {4, 1, 4}, true);
  auto& m = w.walker({0, 0, -8}, {0, 0, 8});
  w.start();
  w.gm->play();
  w.frames(1);
  w.tap({0, 0, 13});
  w.run_for(10);
  EXPECT_TRUE(m.IsMove) << "it ends at the floor's edge, more than a unit short";
  EXPECT_TRUE(walking(w));
  EXPECT_GT(m.get_transform().position().z, 8) << "it got as near as the floor lets it";
}

TEST(MoveToClickPoint, ALostLevelHaltsIt) {
  traffic_world w;
  w.floor();
  auto& m = w.walker({0, 0, -8}, {0, 0, 12});
  w.start();
  w.gm->play();
  w.frames(1);
  w.tap({0, 0, 8});
  w.run_for(0.5);
  w.gm->LevelFailedFunction();
  w.frames(1);
  // The position is taken after the frame in which the loss takes effect, so any later difference
  // could only come from the second tap or from a walk that did not stop.
  const vec3 at = m.get_transform().position();
  EXPECT_FALSE(m.IsMove);
  EXPECT_FALSE(walking(w));
  w.tap({8, 0, 8});
  w.run_for(1);
  EXPECT_EQ(m.get_transform().position(), at) << "taps do nothing while the level is lost";
}

TEST(MoveToClickPoint, TheExitTriggerSendsItToTheFinalDestinationAndTapsNoLongerCount) {
  traffic_world w;
  w.floor();
  auto& m = w.walker({0, 0, -8}, {10, 0, 12});
  auto& door = w.object("DoorTrigger", {0, 1, -2});
  auto& box = door.add_component<engine::box_collider>();
  // The box covers x from -3 to 3 and z from -2.5 to -1.5, so the straight walk from z = -8 to z =
  // 4 has to cross it.
  box.set_size({6, 2, 1});
  box.set_is_trigger(true);
  door.add_component<trackshot::TriggerFinish>().IsLastOnce = false;
  w.start();
  w.gm->play();
  w.frames(1);
  // The bar's maximum is the full distance from start to final destination, the root of 10 x 10 +
  // 20 x 20, about 22.4.
  EXPECT_FLOAT_EQ(w.hud.progress->max_value(), engine::distance({0, 0, -8}, {10, 0, 12}));
  w.tap({0, 0, 4});
  w.run_for(4);
  ASSERT_TRUE(m.GetOutOfdoor) << "walking through the exit trigger lets it out";
  EXPECT_EQ(MoveToClickPoint::instance.get(), &m);
  w.tap({-10, 0, -10});
  // An accepted tap would have set x to -10, as the other tests show HitPos taking the tapped
  // point.
  EXPECT_NE(m.HitPos.x, -10) << "taps no longer count";
  w.run_for(8);
  EXPECT_LT(engine::distance(m.get_transform().position(), {10, 0, 12}), 0.6f);
  // This differs from an ordinary tap target, where arrival clears the walk flag.
  EXPECT_TRUE(walking(w)) << "it keeps the walk on at its destination";
  // With less than 0.6 units left, the distance less 3 is below zero, so the bar must have sunk
  // from its high start almost to nothing.
  EXPECT_LT(w.hud.progress->value(), 1) << "the bar eases toward the distance left less 3";
}

}  // namespace
