/*
 * Plays short tracks whose second waypoint is a jump, ladder, zipline, wall run or stop, and
 * checks the player's motion, pose and timing there. The activity tests wait for that waypoint to
 * start, note the game time, sample the state at chosen moments and take Counts reaching 2 as the
 * end of the activity. Elapsed times are differences of the scene clock, so the walk up to the
 * waypoint doesn't count.
 */
#include <gtest/gtest.h>

#include "core/track/WallDirection.hpp"
#include "player_world.hpp"

namespace {

using engine::vec3;
using player_test::last;
using player_test::plain;
using player_test::PlayerWorld;
using player_test::point;
using player_test::world_options;

// Maps angles above 180 to negative ones, so that a tilt to either side compares around zero: 325
// becomes -35, while 35 stays as it is.
float signed_degrees(float a) { return a > 180 ? a - 360 : a; }

// A plain point, the activity point at z = 6, then room to walk on.
world_options around(point activity) {
  world_options o;
  o.track = {plain({0, 1, 3}), activity, plain({0, 1, 30}), plain({0, 1, 40}), last({0, 1, 50})};
  return o;
}

// Plays until the activity at index 1 has started; returns the game time it started at.
double start_activity(PlayerWorld& w) {
  w.start_play();
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
  // After a timeout the caller therefore still goes on, with a start time that means nothing.
  EXPECT_TRUE(w.run_until([&] { return w.points[1]->IsActivitySpot; }, 10));
  return w.scene->clock().time();
}

TEST(TraversalTest, AJumpAddsEachVelocityChangeOnceAndWalksOnAfterItsLanding) {
  PlayerWorld w(around({{0, 1, 6}, [](trackshot::StopTrack& t) {
                          t.IsJumpPoint = true;
                          t.UpForce = 8;
                          t.ForwardForce = 7;
                        }}));
  const double t0 = start_activity(w);
  w.step();
  const vec3 v1 = w.body->velocity();
  EXPECT_NEAR(v1.y, 8, 0.5f);
  EXPECT_NEAR(v1.z, 7, 0.1f);
  EXPECT_TRUE(w.arms->get_bool("Land"));
  w.step();
  // Gravity alone must act by now, so the upward speed falls. A push repeated each frame would
  // bring it near 8 + 8 = 16 instead.
  EXPECT_LT(w.body->velocity().y, v1.y) << "no second push";
  // Just past the half second of landing pose, so Land must have been cleared.
  w.seconds(0.6f);
  EXPECT_FALSE(w.arms->get_bool("Land"));

  // 0.5 s of landing pose and 1 s more, then the next waypoint.
  ASSERT_TRUE(w.run_until([&] { return w.player->Counts == 2; }, 3));
  EXPECT_NEAR(w.scene->clock().time() - t0, 1.5, 0.05);
  EXPECT_TRUE(w.arms->get_bool("Walk"));
}

TEST(TraversalTest, ALadderClimbsForThreeSecondsThenHopsOffUpAndForward) {
  PlayerWorld w(around({{0, 1, 6}, [](trackshot::StopTrack& t) {
                          t.IsLadder = true;
                          t.LadderUpSpeed = 1;
                        }}));
  const double t0 = start_activity(w);
  const float y0 = w.player_position().y;
  EXPECT_TRUE(w.body->is_kinematic());
  EXPECT_TRUE(w.ladder_pose->active_self());
  EXPECT_FALSE(w.arms->object().active_self()) << "the climbing pose replaces the arms";

  // Sampled between two phases: the climbing pose has already given way to the arms, but the body
  // stays kinematic until about 2.4 s. At 1 unit per second the climb so far is 1.9 units.
  w.seconds(1.9f);
  EXPECT_FALSE(w.ladder_pose->active_self());
  EXPECT_TRUE(w.arms->object().active_self());
  EXPECT_TRUE(w.body->is_kinematic());
  EXPECT_NEAR(w.player_position().y - y0, 1.9f, 0.05f) << "climbing at LadderUpSpeed";

  // Stops on the first frame the body is dynamic again, so the hop is read before gravity has
  // taken much from it.
  ASSERT_TRUE(w.run_until([&] { return !w.body->is_kinematic(); }, 1));
  EXPECT_NEAR(w.scene->clock().time() - t0, 2.4, 0.05);
  // Let go, the body starts at rest: the hop is all the velocity it has.
  const vec3 hop = w.body->velocity();
  EXPECT_NEAR(hop.y, 6, 0.3f);
  EXPECT_NEAR(hop.z, 4, 0.1f);

  ASSERT_TRUE(w.run_until([&] { return w.player->Counts == 2; }, 2));
  // The hop has the remaining 0.6 s: 2.4 + 0.6 = 3.0.
  EXPECT_NEAR(w.scene->clock().time() - t0, 3.0, 0.05);
}

TEST(TraversalTest, AZiplineRidesFromStartToEndInItsTime) {
  world_options o = around({{0, 1, 6}, [](trackshot::StopTrack& t) {
                              // The rope ends are created in the waypoint's own scene, which has
                              // to hold them for the whole ride because the waypoint keeps only
                              // pointers to their transforms.
                              engine::scene& s = t.scene_ref();
                              auto& from = s.create_object("RopeStart");
                              from.get_transform().set_position({0, 4, 8});
                              auto& to = s.create_object("RopeEnd");
                              to.get_transform().set_position({0, 4, 18});
                              t.IsZipline = true;
                              t.Time = 2;
                              t.StartingPos = &from.get_transform();
                              t.Endpos = &to.get_transform();
                            }});
  PlayerWorld w(o);
  const double t0 = start_activity(w);
  EXPECT_TRUE(w.zipline_pose->active_self());
  EXPECT_FALSE(w.arms->object().active_self());
  w.seconds(1);
  // The rope runs from z 8 to z 18 in 2 s, so after 1 s the player is at 8 + 10 / 2 = 13, still at
  // height 4.
  EXPECT_TRUE(engine::approximately(w.player_position(), vec3{0, 4, 13}, 0.15f))
      << "halfway along the rope at half the time";
  ASSERT_TRUE(w.run_until([&] { return w.player->Counts == 2; }, 2));
  EXPECT_NEAR(w.scene->clock().time() - t0, 2.0, 0.05);
  EXPECT_FALSE(w.zipline_pose->active_self());
  EXPECT_TRUE(w.arms->object().active_self());
  EXPECT_NEAR(w.player_position().z, 18, 0.3f);
}

TEST(TraversalTest, AWallRunTiltsTowardTheWallWithoutGravityThenLevelsOut) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "wall on the right" : "wall on the left");
    PlayerWorld w(around({{0, 1, 6}, [right](trackshot::StopTrack& t) {
                            t.IsWallMove = true;
                            engine::scene& s = t.scene_ref();
                            // The wall's side is read from a child of the waypoint, not from the
                            // waypoint itself, so the object is created with the waypoint as its
                            // parent.
                            auto& side = s.create_object("Side", &t.object());
                            side.add_component<trackshot::WallDirection>().WallRight = right;
                          }}));
    w.player->wallrunForce = 400;
    w.player->maxWallSpeed = 6;
    const double t0 = start_activity(w);
    // Late enough for the tilt to be complete, yet before the run ends at about 1.4 s.
    w.seconds(1.1f);
    EXPECT_NEAR(signed_degrees(w.player->get_transform().local_euler_angles().z), right ? 35 : -35, 0.5f);
    EXPECT_FALSE(w.body->use_gravity());
    EXPECT_TRUE(w.player->isWallRunning);
    EXPECT_GT(w.body->velocity().z, 1) << "pushed along the wall";
    EXPECT_GT(w.body->velocity().y, -1e-3f) << "nothing pulls it down";

    ASSERT_TRUE(w.run_until([&] { return w.player->Counts == 2; }, 1));
    EXPECT_NEAR(w.scene->clock().time() - t0, 1.4, 0.05);
    EXPECT_TRUE(w.body->use_gravity());
    EXPECT_FALSE(w.player->isWallRunning);
    // The run ends while the view may still be tilted; levelling out continues into the walk, so
    // it gets time of its own.
    w.seconds(0.6f);
    EXPECT_NEAR(signed_degrees(w.player->get_transform().local_euler_angles().z), 0, 0.5f);
  }
}

TEST(TraversalTest, OnALadderTheViewLooksUpTheRungsAndLevelsAsItComesOverTheTop) {
  PlayerWorld w(around({{0, 1, 6}, [](trackshot::StopTrack& t) {
                          t.IsLadder = true;
                          t.LadderUpSpeed = 1;
                        }}));
  start_activity(w);
  w.seconds(0.6f);
  // A negative pitch looks up, so an angle of 330, for example, reads as -30 and passes.
  EXPECT_LT(signed_degrees(w.camera->local_euler_angles().x), -20) << "looking up the ladder, not into it";
  // Brings the climb to 1.8 s, shortly before the ladder test above finds the arms back in view.
  w.seconds(1.2f);
  EXPECT_NEAR(signed_degrees(w.camera->local_euler_angles().x), 0, 0.5f) << "level again by the top";
}

TEST(TraversalTest, AStopPointHoldsAPlayerStillMovingFromARunWhereItReachedIt) {
  PlayerWorld w(world_options{{plain({0, 1, 3}), player_test::stop({0, 1, 8}, 1), last({0, 1, 30})}});
  w.start_play();
  // Counts is the index of the waypoint being walked to, so at 1 the player is on its way to the
  // stop point.
  ASSERT_TRUE(w.run_until([&] { return w.player->Counts == 1; }, 5));
  // What a wall run leaves behind: the body itself still moving on along the track.
  w.body->set_velocity({0, 0, 6});
  ASSERT_TRUE(w.run_until([&] { return w.points[1]->TempReach; }, 5));
  // Unless the stop cancels the leftover 6 units per second, this second would carry the player to
  // about z 14, far outside the 1.2 allowed around 8.
  w.seconds(1);
  EXPECT_NEAR(w.player_position().z, 8, 1.2f) << "slid past the stop point";
  EXPECT_NEAR(w.body->velocity().z, 0, 0.05f);
}

}  // namespace
