/*
 * Drives the player along waypoint tracks and checks when it advances, turns, halts and stops for
 * good. Each test fills the options, builds a PlayerWorld, calls start_play and steps frames, then
 * reads the player's state, the track points or the HUD. Counts rises by one when a waypoint is
 * done, so it is also the index of the point the player is heading for. The options must be
 * complete before the world is built, because its constructor already starts the scene and runs a
 * frame.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "player_world.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace {

using engine::vec3;
using player_test::last;
using player_test::plain;
using player_test::PlayerWorld;
using player_test::stop;
using player_test::world_options;

// The points lie on a straight line from the player's start at z 0, so the distance to the last
// one is simply 20.
world_options straight_track() {
  world_options o;
  o.track = {plain({0, 1, 5}), plain({0, 1, 10}), plain({0, 1, 15}), last({0, 1, 20})};
  return o;
}

TEST(RunnerTest, BeforePlayNothingMovesAndNothingFires) {
  world_options o = straight_track();
  PlayerWorld w(o);
  // A target straight ahead of the camera, and the fire control held.
  w.enemies[0]->get_transform().set_position({0, 1.7f, 3});
  // Set before play and left on, so the full magazine checked below shows that the trigger was
  // ignored.
  w.player->shootnow = true;
  w.step(100);
  EXPECT_TRUE(engine::approximately(w.player_position(), vec3{0, 1, 0}, 0.05f));
  EXPECT_EQ(w.player->Counts, 0);
  EXPECT_FALSE(w.player->hit.has_collider()) << "no aim ray before play";
  EXPECT_EQ(w.gm->CurrentBullets, 6);

  w.start_play();
  w.step();
  EXPECT_TRUE(w.player->hit.has_collider()) << "the aim ray runs once play has started";
}

TEST(RunnerTest, APlainWaypointAdvancesExactlyOnce) {
  PlayerWorld w(straight_track());
  w.start_play();
  std::vector<int> counts;
  // At speed 5 the second point, 10 units away, takes about 2 s or 100 steps; the cap of 400 only
  // ends a run that got stuck.
  for (int i = 0; i < 400 && w.player->Counts < 2; ++i) {
    w.step();
    counts.push_back(w.player->Counts);
  }
  ASSERT_EQ(counts.back(), 2);
  // Compares neighbouring steps, so a waypoint counted twice within one step would show as a jump
  // of 2.
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i] - counts[i - 1], 1);
  // The step after an advance walks toward the new waypoint instead of advancing again.
  const float z = w.player_position().z;
  w.step();
  EXPECT_EQ(w.player->Counts, 2);
  EXPECT_GT(w.player_position().z, z);
  EXPECT_TRUE(w.player->IsWalking);
}

TEST(RunnerTest, WalksAtItsSpeedTurnsTowardThePointAndStopsAtTheLastWaypoint) {
  world_options o;
  // The first point lies equally far along x and z, so the player has to turn by 45 degrees to
  // face it.
  o.track = {plain({6, 1, 6}), plain({6, 1, 12}), last({0, 1, 18})};
  PlayerWorld w(o);
  w.start_play();
  w.step();
  EXPECT_FLOAT_EQ(w.player->WalkingSpeed, o.walking_speed);
  EXPECT_FALSE(w.touch_pad->active_self()) << "the pad hides while walking";
  EXPECT_TRUE(w.arms->get_bool("Walk"));
  const vec3 before = w.player_position();
  w.step(10);
  const vec3 moved = w.player_position() - before;
  // Ten steps last 0.2 s, which makes 1 unit at speed 5. The height is left out so that settling
  // on the ground doesn't count as walking.
  EXPECT_NEAR(std::hypot(moved.x, moved.z), o.walking_speed * 0.2f, 0.05f);
  // Turning toward (6, 6): the yaw heads for 45 degrees.
  EXPECT_GT(w.player->get_transform().euler_angles().y, 5);

  ASSERT_TRUE(w.run_until([&] { return w.player->ForceIdle; }));
  // It stops as it enters the last waypoint's trigger.
  const vec3 end = w.player_position();
  EXPECT_LT(std::hypot(end.x, end.z - 18), 1.5f);
  EXPECT_FLOAT_EQ(w.player->WalkingSpeed, 0);
  EXPECT_TRUE(w.arms->get_bool("Idle"));
  EXPECT_FALSE(w.arms->get_bool("Walk"));
  w.seconds(2);
  EXPECT_TRUE(engine::approximately(w.player_position(), end, 0.05f)) << "stopped for good";
}

TEST(RunnerTest, ALastWaypointMetAsFirstOrSecondPointDoesNotStopThePlayer) {
  world_options o;
  // The last waypoint is entered while it is still the first target (Counts 0).
  o.track = {last({0, 1, 4}), plain({0, 1, 8}), plain({0, 1, 12})};
  PlayerWorld w(o);
  w.start_play();
  // At speed 5 this covers about 7.5 units, well past the first point at z 4.
  w.seconds(1.5f);
  EXPECT_TRUE(w.points[0]->ReachedLast);
  EXPECT_FALSE(w.player->ForceIdle);
  EXPECT_FLOAT_EQ(w.player->WalkingSpeed, o.walking_speed);
}

TEST(RunnerTest, ProgressBarStartsAtTheDistanceAndEasesTowardItLessThree) {
  PlayerWorld w(straight_track());
  EXPECT_NEAR(w.progress->max_value(), 20, 0.05f);
  EXPECT_NEAR(w.progress->value(), 20, 0.05f);
  w.start_play();
  // The player may walk 0.1 units in this step as well. Only 6 % of that reaches the bar, 0.006,
  // which is inside the tolerance of 0.02.
  w.step();
  // One step eases 3 x 0.02 of the way toward the distance less 3.
  EXPECT_NEAR(w.progress->value(), 20 + (17 - 20) * 0.06f, 0.02f);
}

struct StopCase {
  const char* name;
  int kills_before_arrival;
  bool can_arrest;
  bool released;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
  // of its raw bytes.
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class StopPointTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopPointTest, ReleasesAtExactlyItsCountOrByArrest) {
  const StopCase& c = GetParam();
  world_options o;
  // Five targets let a case overshoot the count of two and still leave some standing.
  o.enemies = 5;
  o.track = {plain({0, 1, 3}), stop({0, 1, 6}, 2), plain({0, 1, 12}), last({0, 1, 18})};
  PlayerWorld w(o);
  w.player->CanArrest = c.can_arrest;
  // The kills come before play, so the count is already final when the player reaches the stop
  // point.
  for (int i = 0; i < c.kills_before_arrival; ++i) w.kill(i);
  w.start_play();
  // Enough for 20 units at speed 5, so a player who has not passed the stop at z 6 by then is
  // being held there.
  w.seconds(4);
  // The stop point has index 1: Counts stays at 1 while it holds the player and reaches 2 on
  // release.
  EXPECT_EQ(w.player->Counts >= 2, c.released);
  EXPECT_EQ(w.points[1]->IsStopTrack, !c.released);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, StopPointTest,
    ::testing::Values(StopCase{"ExactlyTwoDown", 2, false, true}, StopCase{"OneDown", 1, false, false},
                      StopCase{"ThreeDownOvershoots", 3, false, false},
                      StopCase{"NoneDownButArrest", 0, true, true},
                      StopCase{"OvershotButArrest", 3, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunnerTest, HaltedAtAStopPointThePadShowsAndTheLookTurnsTheView) {
  world_options o;
  o.enemies = 4;
  o.track = {plain({0, 1, 3}), stop({0, 1, 6}, 2), plain({0, 1, 12}), last({0, 1, 18})};
  PlayerWorld w(o);
  w.start_play();
  ASSERT_TRUE(w.run_until([&] { return w.points[1]->TempReach; }));
  // Gives the halt two more frames to reach the pad, the speed and the animator.
  w.step(2);
  EXPECT_TRUE(w.touch_pad->active_self());
  EXPECT_TRUE(w.pistol_bullets->active_self());
  EXPECT_FLOAT_EQ(w.player->WalkingSpeed, 0);
  EXPECT_TRUE(w.arms->get_bool("Idle"));

  // The look applies every halted step: a drag of (10, 0) at sensitivity 2 turns 20 degrees.
  const float yaw = w.player->get_transform().local_euler_angles().y;
  w.look->TouchpadLook.LookAxis = {10, 0};
  w.step();
  // Cleared at once, since the look would go on turning the view by the same drag in later steps.
  w.look->TouchpadLook.LookAxis = {0, 0};
  // Angles are read back in [0, 360), so the expected sum is wrapped as well: 350 + 20 must
  // compare as 10.
  EXPECT_NEAR(w.player->get_transform().local_euler_angles().y, std::fmod(yaw + 20, 360.0f), 1e-2f);

  // Halted until two are down; then it walks on with the pad hidden.
  w.kill(0);
  w.seconds(1);
  EXPECT_EQ(w.player->Counts, 1);
  w.kill(1);
  w.seconds(1);
  EXPECT_EQ(w.player->Counts, 2);
  EXPECT_FALSE(w.touch_pad->active_self());
  EXPECT_TRUE(w.player->IsWalking);
}

TEST(RunnerTest, FollowsTheWaypointsHeightsOnlyInTheThirdLevel) {
  for (int level : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    world_options o;
    o.level = level;
    o.ground = false;
    o.track = {plain({0, 4, 6}), plain({0, 4, 12}), last({0, 4, 18})};
    PlayerWorld w(o);
    // No ground and no gravity: only the runner moves the body.
    w.body->set_use_gravity(false);
    // The constructor's first frame ran with gravity on and no ground, so the body has already
    // begun to fall. Its speed and height are put back before the measurement.
    w.body->set_velocity({0, 0, 0});
    w.player->get_transform().set_position({0, 1, 0});
    w.start_play();
    // The first point is 6 ahead and 3 higher, about 6.7 away. One second at speed 5 covers three
    // quarters of that, a climb of a little over 2 from height 1.
    w.seconds(1);
    if (level == 2)
      EXPECT_GT(w.player_position().y, 2) << "climbs toward the point's height";
    else
      EXPECT_NEAR(w.player_position().y, 1, 1e-3f) << "the height is left to physics";
  }
}

TEST(RunnerTest, AStopPointGuardedByAWallIsReleasedByTheBlastAloneNotByTheCount) {
  trackshot::DestroyWall* wall = nullptr;
  world_options o;
  o.enemies = 4;
  o.track = {plain({0, 1, 3}), stop({0, 1, 6}, 2), plain({0, 1, 12}), last({0, 1, 18})};
  // Capturing by reference is sound here because the callback runs inside the PlayerWorld
  // constructor, while wall is still in scope.
  o.furnish = [&](engine::scene& s, engine::game_object& level) {
    wall = &s.create_object("Wall", &level).add_component<trackshot::DestroyWall>();
  };
  PlayerWorld w(o);
  // Linked only now because the track points don't exist until the world is built, and before play
  // so that the guard is in place on arrival.
  w.points[1]->WallCheck = wall;
  w.start_play();
  ASSERT_TRUE(w.run_until([&] { return w.points[1]->TempReach; }));
  w.kill(0);
  // The second kill makes exactly two, the number that would release this point if it had no wall.
  w.kill(1);
  w.seconds(1);
  EXPECT_EQ(w.player->Counts, 1) << "the count does not release a wall-guarded point";
  wall->Boom();
  w.seconds(0.1f);
  EXPECT_EQ(w.player->Counts, 2);
}

TEST(RunnerTest, WalkingAsksForAFootstepEveryStepButOneSoundsPerInterval) {
  world_options o;
  // The first point is 30 away and the run covers about 21.5, so no waypoint interrupts the
  // walking.
  o.track = {plain({0, 1, 30}), plain({0, 1, 40}), last({0, 1, 50})};
  PlayerWorld w(o);
  w.sounds->TimeToPlayFootStepSound = 0.4f;
  w.start_play();
  w.seconds(4.3f);
  // The interval plus up to one step to the next request: a little over 0.4 s apart.
  const int steps = w.audio.play_count("footstep");
  // At 0.42 s apart, 4.3 s hold ten full intervals; the range also admits nine.
  EXPECT_GE(steps, 9);
  EXPECT_LE(steps, 10);
}

}  // namespace
