// Guards: seen inside the cone, within reach and in clear sight the player fails the level at
// once; the guard patrols its loop of points with random waits once play has started.

#include <gtest/gtest.h>

#include <vector>

#include "guard_world.hpp"

namespace {

using cone_test::guard_world;
using engine::vec3;

// All distances start at the eye, 1.6 up. With the player at that same height, {0, 1.6, 10} is
// exactly 10 away and is expected unseen, so the reach is an exclusive limit. {5, 0.6, 5} is about
// 7.1 away, well within reach, but about 46 degrees off the axis, so the half-angle of 30 alone
// rejects it.
TEST(PlayerFinder, SeesThePlayerOnlyInsideTheConeWithinReachAndInClearSight) {
  struct where {
    const char* what;
    vec3 player;
    bool wall;
    bool seen;
  };
  // The guard stands at the origin facing +z with a reach of 10 and a half-angle of 30; its
  // cone's apex is at eye height, 1.6 up.
  const std::vector<where> cases{
      {"ahead, within reach", {0, 0.6f, 6}, false, true},
      {"ahead, beyond reach", {0, 0.6f, 11}, false, false},
      {"exactly at the reach", {0, 1.6f, 10}, false, false},
      {"outside the angle", {5, 0.6f, 5}, false, false},
      {"behind", {0, 0.6f, -4}, false, false},
      {"ahead, behind a wall", {0, 0.6f, 7}, true, false},
  };
  // A new world per case keeps a level failed by one case from showing up as a failure in the
  // next.
  for (const where& c : cases) {
    guard_world w(c.player);
    auto g = w.add_guard({0, 0, 0});
    // The wall runs from the ground to 3 high and from z 3.85 to 4.15, so it crosses the line from
    // the eye to the player at z 7. Without it that case would match the first one and be seen.
    if (c.wall) w.wall({0, 1.5f, 4}, {4, 3, 0.3f});
    w.start();
    w.frames(2);
    EXPECT_EQ(w.failed(), c.seen) << c.what;
    if (c.seen) {
      EXPECT_TRUE(g.finder->hit.has_collider()) << c.what;
    }
  }
}

TEST(PlayerFinder, WatchesBeforePlayAndFailsTheLevelEveryFrameThePlayerStaysSeen) {
  guard_world w({0, 0, 5});
  w.add_guard({0, 0, 0});
  w.start();
  w.frames(1);
  EXPECT_TRUE(w.failed()) << "a guard whose cone covers the start fails the level before play";
  // The panel stays on once shown, so the test switches it off by hand. If it is on again a frame
  // later, the finder has failed the level a second time.
  w.hud.level_failed->set_active(false);
  w.frames(1);
  EXPECT_TRUE(w.failed()) << "and again in the next frame";
  // Twenty units behind the guard is outside both the cone and the reach, so the cleared panel has
  // to stay off.
  w.player->set_position({0, 0, -20});
  w.hud.level_failed->set_active(false);
  w.frames(2);
  EXPECT_FALSE(w.failed());
}

TEST(PlayerFinder, TurnsItsEyeTowardThePlayerEveryFrame) {
  guard_world w({8, 0, -20});
  auto g = w.add_guard({0, 0, 0});
  w.start();
  w.frames(1);
  // The player is about 21.6 away and behind the guard, so it is not seen, yet the eye still has
  // to point at it. That puts the angle near 158 degrees, and the check below would fail if the
  // angle were taken from the eye's own turned direction, which gives about 0.
  const vec3 to_player = engine::normalized(vec3{8, 0, -20} - g.finder->Raycaster->position());
  EXPECT_TRUE(engine::approximately(g.finder->Raycaster->forward(), to_player, 1e-3f));
  EXPECT_GT(g.finder->angle, 90) << "the angle is measured from the cone's axis";
}

// Three corners of a square of side 4 at the guard's height.
std::vector<engine::Ref<engine::transform>> square(guard_world& w) {
  std::vector<engine::Ref<engine::transform>> points;
  // The guard's start at the origin is the fourth corner, so its first leg runs straight ahead
  // along +z.
  const std::vector<vec3> at{{0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
  for (std::size_t i = 0; i < at.size(); ++i)
    points.emplace_back(&w.object("Patrol" + std::to_string(i), at[i]).get_transform());
  return points;
}

TEST(PlayerFinder, PatrolsItsLoopWaitingAtEachPointOnlyOncePlayHasStarted) {
  guard_world w({0, 0, -30});
  auto g = w.add_guard({0, 0, 0});
  g.finder->WayTracks = square(w);
  g.finder->RunSpeed = 4;
  // Equal bounds take the randomness out of the wait, which lets the steps below count on exactly
  // one second.
  g.finder->MinimumTimeToStay = g.finder->MaximumTimeToStay = 1;
  w.start();
  w.run_for(2);
  EXPECT_EQ(g.root->get_transform().position(), (vec3{0, 0, 0})) << "it stands still before play";
  w.gm->play();
  w.frames(1);
  EXPECT_TRUE(g.anim->get_bool("Walk"));
  // Stopping a unit short leaves 3 units to walk, 0.75 s at speed 4. After this second the guard
  // is therefore about a quarter of a second into its wait.
  w.run_for(1);
  EXPECT_FALSE(g.anim->get_bool("Walk"));
  EXPECT_TRUE(g.finder->CallOnce);
  const vec3 at = g.root->get_transform().position();
  EXPECT_NEAR(engine::distance(at, {0, 0, 4}), 1, 0.1f) << "it arrives a unit short of the point";
  w.run_for(0.5);
  EXPECT_EQ(g.root->get_transform().position(), at) << "and waits there";
  // The wait began at about 0.75 s and ends at about 1.75 s. This step reaches about 2.1 s, so the
  // guard is on its way to point 1.
  w.run_for(0.6);
  EXPECT_EQ(g.finder->CurrenTrack, 1);
  EXPECT_TRUE(g.anim->get_bool("Walk"));
  w.run_for(0.4);
  EXPECT_GT(g.root->get_transform().forward().x, 0.9f) << "it faces where it walks";
  std::vector<int> visited{g.finder->CurrenTrack};
  // A leg and its wait take between 1.7 and 2 s here, so six seconds hold three changes of point
  // but not a fourth. Changes alone are recorded, which keeps the list short enough to compare
  // whole.
  for (int i = 0; i < 6 * 60; ++i) {
    w.frames(1);
    if (g.finder->CurrenTrack != visited.back()) visited.push_back(g.finder->CurrenTrack);
  }
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 0, 1})) << "after the last point it heads for the first again";
}

TEST(PlayerFinder, ZeroWaitsStillPauseAFrameAndASinglePointIsWaitedAtForever) {
  guard_world w({0, 0, -30});
  auto g = w.add_guard({0, 0, 0});
  g.finder->WayTracks.emplace_back(&w.object("Only", {0, 0, 3}).get_transform());
  g.finder->RunSpeed = 6;
  w.start();
  w.gm->play();
  int waits = 0;
  // The guard needs 2 units at speed 6, about 20 frames, to come within a unit of the point.
  // Roughly 100 frames remain, so a count above 40 still holds if CallOnce is set in just every
  // other one.
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    if (g.finder->CallOnce) ++waits;
  }
  EXPECT_GT(waits, 40) << "every frame at the point starts or sits out a wait";
  EXPECT_EQ(g.finder->CurrenTrack, 0);
  EXPECT_LT(engine::distance(g.root->get_transform().position(), {0, 0, 3}), 1.0001f);
}

// With WayTracks left empty there is no point to walk to, and play must neither move the guard nor
// stop it from looking.
TEST(PlayerFinder, AnEmptyPatrolStillWatches) {
  guard_world w({0, 0, 5});
  auto g = w.add_guard({0, 0, 0});
  w.start();
  w.gm->play();
  w.frames(3);
  EXPECT_TRUE(w.failed());
  EXPECT_EQ(g.root->get_transform().position(), (vec3{0, 0, 0}));
}

}  // namespace
