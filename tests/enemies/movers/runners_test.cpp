// Runners run their route point by point and fail the level at its end, once; shot, they stop.
// Arrest-mode runners flee to their target and vanish there.

#include <gtest/gtest.h>

#include "core/rules/enemy_health.hpp"
#include "enemies/movers/JustRun.hpp"
#include "enemies/movers/RunAway.hpp"
#include "movers_fixture.hpp"
#include "platform/anim/animator_setup.hpp"

namespace {

using movers_test::character;
using movers_test::eye;
using movers_test::stage;

// Tests compare only the state's name, so the states share one clip string.
engine::anim_state named_state(std::string name) {
  engine::anim_state state;
  state.name = std::move(name);
  state.clip = "clip";
  state.loop = true;
  return state;
}

// Call it after character(), which adds the animator read here. The eye goes on the -z side of the
// runner, toward the player near the origin, so that the sight ray starts clear of the runner's
// own body.
trackshot::JustRun& runner(stage& st, engine::game_object& root) {
  auto& run = root.add_component<trackshot::JustRun>();
  run.Anim = root.get_component<engine::animator>();
  run.Raycaster = &eye(st, root, {0, 0, -1});
  return run;
}

TEST(JustRun, RunsEachPointInTurnAndFailsTheLevelOnceAtTheEnd) {
  stage st;
  auto& root = character(st, "Runner", {0, 0, 10});
  auto& run = runner(st, root);
  for (const engine::vec3 p : {engine::vec3{5, 0, 10}, engine::vec3{5, 0, 15}, engine::vec3{-5, 0, 15}})
    run.WayTracks.emplace_back(&st.object("Point", p).get_transform());
  st.start();
  st.play();
  st.run_for(0.6);
  // CurrenTrack is the index of the point being run to: 1 means that the first point is behind the
  // runner and the second still ahead.
  EXPECT_EQ(run.CurrenTrack, 1);
  EXPECT_FALSE(st.failed());
  st.run_for(2);
  EXPECT_TRUE(run.StopMoveToWaypoint);
  // 3 is the number of points, one past the last valid index of WayTracks, so nothing may index
  // the route with it from here on.
  EXPECT_EQ(run.CurrenTrack, 3);
  EXPECT_TRUE(st.failed());
  // It stops within reach of the last point and raises the failure no more.
  EXPECT_LE(engine::distance(root.get_transform().position(), engine::vec3{-5, 0, 15}), 1.0f);
  // Only the panel is hidden. The runner still stands within reach of the last point, so if it
  // reported the failure again during these two seconds the panel would come back.
  st.clear_failure();
  st.run_for(2);
  EXPECT_FALSE(st.failed());
}

struct ReachCase {
  const char* name;
  float start_distance;
  bool reached_at_once;
};

class RouteReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(RouteReachTest, APointCountsAsReachedWithinOneUnit) {
  const ReachCase c = GetParam();
  stage st;
  auto& root = character(st, "Runner", {0, 0, 10});
  auto& run = runner(st, root);
  // With no speed the runner cannot close the gap itself, so the result depends only on the
  // distance it starts with.
  run.RunSpeed = 0;
  run.WayTracks.emplace_back(&st.object("Point", {c.start_distance, 0, 10}).get_transform());
  st.start();
  st.play();
  st.frames(2);
  EXPECT_EQ(run.StopMoveToWaypoint, c.reached_at_once);
  EXPECT_EQ(st.failed(), c.reached_at_once);
}

// The limit is inclusive: exactly 1.0 counts as reached and 1.05 does not. RunAway below treats
// the same distance the other way.
INSTANTIATE_TEST_SUITE_P(Cases, RouteReachTest,
                         ::testing::Values(ReachCase{"AtOneUnit", 1.0f, true}, ReachCase{"JustBeyond", 1.05f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JustRun, AShotRunnerLeavesTheCountAndStops) {
  stage st;
  auto& root = character(st, "Runner", {0, 0, 10});
  // A second enemy, so that the count drops from 2 to 1 and not to zero when the runner is shot.
  character(st, "Other", {5, 0, 30});
  auto& run = runner(st, root);
  // The exit is 30 units off, so the runner is still under way when it is shot 0.3 s into its run.
  run.WayTracks.emplace_back(&st.object("Exit", {30, 0, 10}).get_transform());
  st.start();
  st.play();
  st.run_for(0.3);
  const engine::vec3 shot_at = root.get_transform().position();
  // The position was read just before the shot and is compared exactly a second later, so even one
  // more step after the shot would fail the test.
  trackshot::shoot_enemy(*trackshot::shot_health(root), false);
  st.run_for(1);
  EXPECT_TRUE(run.IsDead);
  EXPECT_EQ(run.RunSpeed, 0);
  EXPECT_TRUE(root.compare_tag("Untagged"));
  EXPECT_EQ(st.gm->AllEnemies, 1);
  EXPECT_EQ(root.get_transform().position(), shot_at);
  // Its rig lays the figure down with the death clip; the root and its colliders stay put.
  EXPECT_FALSE(run.Anim->enabled());
  EXPECT_NEAR(root.get_transform().up().y, 1, 0.01f);
  // A dead runner is no longer a target for shots.
  EXPECT_EQ(trackshot::shot_health(root), nullptr);
}

TEST(JustRun, ARunnerKilledByABlastStopsToo) {
  stage st;
  auto& root = character(st, "Runner", {0, 0, 10});
  auto& run = runner(st, root);
  run.WayTracks.emplace_back(&st.object("Exit", {30, 0, 10}).get_transform());
  st.start();
  st.play();
  st.run_for(0.3);
  // What a barrel's blast leaves: the root untagged and its animator off.
  root.set_tag("Untagged");
  run.Anim->set_enabled(false);
  const engine::vec3 at = root.get_transform().position();
  // Nothing is called on the runner here. It has to find out from its root's tag or its animator,
  // while frames run, that it is dead.
  st.run_for(1);
  EXPECT_TRUE(run.IsDead);
  EXPECT_EQ(root.get_transform().position(), at);
  EXPECT_FALSE(st.failed());
}

// A case's gone covers two results at once: the root is inactive and CanRunNow is set.
struct FleeCase {
  const char* name;
  bool arrest_mode;
  float start_distance;
  float speed;
  bool gone;
};

class RunAwayTest : public ::testing::TestWithParam<FleeCase> {};

TEST_P(RunAwayTest, FleesOnlyInArrestModeAndVanishesStrictlyWithinOneUnit) {
  const FleeCase c = GetParam();
  stage st;
  // Away from the origin, as the levels are: the run is in world positions.
  auto& area = st.object("Area", {0, 0, 500});
  // In world space the fleer is at z = 510, but relative to its parent it is at z = 10. A run that
  // mixed the two would head off in the wrong direction and miss the hideout.
  auto& root = st.object("Fleer", {0, 0, 510}, &area);
  auto& anim = root.add_component<engine::animator>();
  anim.states = {named_state("Idle"), named_state("Run")};
  auto& flee = root.add_component<trackshot::RunAway>();
  flee.Anim = &anim;
  flee.RunAnim = "Run";
  flee.MovingSpeed = c.speed;
  flee.TargetPos = &st.object("Hideout", {c.start_distance, 0, 510}, &area).get_transform();
  // Set before start(), so arrest mode is already on when the fleer is created.
  st.player->CanArrest = c.arrest_mode;
  st.start();
  // In the running case the fleer must cover a little over 7 of its 8 units to get within one
  // unit; at 5 units a second that takes about 1.4 s, so 3 s is ample.
  st.run_for(3);
  EXPECT_EQ(!root.active_self(), c.gone);
  // The two flags differ: ShouldMove follows arrest mode even for a fleer with no speed, while
  // CanRunNow is set only where the fleer has vanished.
  EXPECT_EQ(flee.CanRunNow, c.gone);
  EXPECT_EQ(flee.ShouldMove, c.arrest_mode);
  EXPECT_EQ(anim.current_state(), c.arrest_mode ? "Run" : "Idle");
  if (!c.arrest_mode) {
    EXPECT_EQ(root.get_transform().position(), (engine::vec3{0, 0, 510}));
  }
}

// The two standing cases have speed 0 and pin the limit down from both sides: at exactly 1.0 the
// fleer stays, at 0.99 it vanishes.
INSTANTIATE_TEST_SUITE_P(Cases, RunAwayTest,
                         ::testing::Values(FleeCase{"RunsThere", true, 8, 5, true},
                                           FleeCase{"NotInArrestMode", false, 8, 5, false},
                                           FleeCase{"StandingAtOneUnit", true, 1.0f, 0, false},
                                           FleeCase{"StandingJustInside", true, 0.99f, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunAway, TurnsTowardWhereItRuns) {
  stage st;
  auto& root = st.object("Fleer", {0, 0, 10});
  auto& flee = root.add_component<trackshot::RunAway>();
  flee.Anim = &root.add_component<engine::animator>();
  flee.Anim->states = {named_state("Run")};
  flee.RunAnim = "Run";
  // The hideout lies along +x, a quarter turn from the +z the fleer faces at first. A forward x
  // above 0.99 means it has turned to within about 8 degrees of it.
  flee.TargetPos = &st.object("Hideout", {20, 0, 10}).get_transform();
  st.player->CanArrest = true;
  st.start();
  st.run_for(1);
  EXPECT_GT(root.get_transform().forward().x, 0.99f);
}

}  // namespace
