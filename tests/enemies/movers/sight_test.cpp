// Aimers and runners act only once their sight ray has reached the player: a wall in between, or
// more than 100 units, keeps them idle.

#include <gtest/gtest.h>

#include "core/rules/enemy_health.hpp"
#include "enemies/movers/JustAim.hpp"
#include "enemies/movers/JustRun.hpp"
#include "movers_fixture.hpp"

namespace {

using movers_test::character;
using movers_test::eye;
using movers_test::stage;

// One table drives both the aimer and the runner, so a change to a row changes what is asked of
// both.
struct SightCase {
  const char* name;
  bool wall;
  float distance;
  bool seen;
};

class SightTest : public ::testing::TestWithParam<SightCase> {};

TEST_P(SightTest, AimerFiresOnlyOnceItHasSeenThePlayer) {
  const SightCase c = GetParam();
  stage st;
  auto& root = character(st, "Aimer", {0, 0, c.distance});
  auto& aim = root.add_component<trackshot::JustAim>();
  aim.Raycaster = &eye(st, root, {0, 0, -1});
  auto& flash = st.object("Flash", {0, 1.5f, c.distance - 0.5f}, &root);
  flash.set_active(false);
  aim.MuzzleFlash = &flash;
  // The wall stands halfway. At a distance of 12 it is centred on z = 6 and spans x from -3 to 3
  // and y from -1.25 to 4.75 or thereabouts, so it covers the line from the eye at height 1.6 to
  // the player.
  if (c.wall) st.wall({0, 1.5f, c.distance / 2}, {6, 6, 0.5f});
  // This is what lets an aimer shoot; without it, one that sees the player only turns, as a later
  // test checks.
  st.player->ShootForJustAim = true;
  st.start();
  st.play();
  st.frames(2);
  EXPECT_EQ(aim.StopRaycaster, c.seen);
  EXPECT_EQ(flash.active_self(), c.seen);
  // The flash was on after two frames; a second later the shot is over, so the flash is off again
  // and the level has failed if the player was seen.
  st.run_for(1);
  EXPECT_EQ(st.failed(), c.seen);
  EXPECT_FALSE(flash.active_self());
}

TEST_P(SightTest, RunnerRunsOnlyOnceItHasSeenThePlayer) {
  const SightCase c = GetParam();
  stage st;
  auto& root = character(st, "Runner", {0, 0, c.distance});
  auto& run = root.add_component<trackshot::JustRun>();
  run.Anim = root.get_component<engine::animator>();
  run.Raycaster = &eye(st, root, {0, 0, -1});
  // The exit is off to the side, so x alone tells whether the runner has moved, whatever its
  // distance from the player.
  run.WayTracks.emplace_back(&st.object("Exit", {20, 0, c.distance}).get_transform());
  if (c.wall) st.wall({0, 1.5f, c.distance / 2}, {6, 6, 0.5f});
  st.start();
  st.play();
  st.run_for(0.5);
  EXPECT_EQ(run.StopRaycaster, c.seen);
  EXPECT_EQ(root.get_transform().position().x > 1, c.seen);
  EXPECT_EQ(run.Anim->get_bool("Run"), c.seen);
}

// The ray starts at the eye, 0.6 nearer than the root, and ends at the face of the player's box,
// 0.4 before its centre. A root at 98 gives a ray of about 97 units and one at 104 about 103, on
// either side of the limit of 100.
INSTANTIATE_TEST_SUITE_P(Cases, SightTest,
                         ::testing::Values(SightCase{"OpenView", false, 12, true},
                                           SightCase{"WallBetween", true, 12, false},
                                           SightCase{"JustInRange", false, 98, true},
                                           SightCase{"BeyondTheRay", false, 104, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JustAim, UnprovokedAimerTurnsWithThePlayerButNeverShoots) {
  stage st;
  auto& root = character(st, "Aimer", {0, 0, 10});
  auto& aim = root.add_component<trackshot::JustAim>();
  aim.Raycaster = &eye(st, root, {0, 0, -1});
  auto& flash = st.object("Flash", {0, 1.5f, 9.5f}, &root);
  flash.set_active(false);
  aim.MuzzleFlash = &flash;
  st.start();
  st.play();
  st.player_obj->get_transform().set_position({8, 1, 0});
  // Ten seconds leave time for a late shot to show itself.
  st.run_for(10);
  // The aimer did see the player, so it holds its fire because it was not provoked and not because
  // its view was blocked.
  EXPECT_TRUE(aim.StopRaycaster);
  EXPECT_FALSE(aim.IsFinish);
  EXPECT_FALSE(st.failed());
  // It faces away from the player along the ground: its model is built facing its back.
  const engine::vec3 f = root.get_transform().forward();
  // The player's centre is one unit above the aimer's root. A turn that kept this height
  // difference would tilt forward by about 0.08 in y, far over the tolerance.
  EXPECT_NEAR(f.y, 0, 1e-4);
  EXPECT_GT(glm::dot(f, engine::normalized(engine::vec3{-8, 0, 10})), 0.999f);
}

TEST(JustAim, ShotAimerIsCountedOutOnce) {
  stage st;
  auto& root = character(st, "Aimer", {0, 0, 10});
  character(st, "Other", {5, 0, 10});
  auto& aim = root.add_component<trackshot::JustAim>();
  aim.Raycaster = &eye(st, root, {0, 0, -1});
  st.start();
  st.frames(1);
  ASSERT_EQ(st.gm->AllEnemies, 2);
  // Two counts must fall together, the game manager's and the player's, so both are known before
  // the shot.
  const int count_before = st.player->EnemiesCount;
  trackshot::shoot_enemy(*trackshot::shot_health(root), false);
  // Three frames and not one: an aimer that reported its death again on a later frame would push
  // the counts down too far.
  st.frames(3);
  EXPECT_TRUE(aim.IsDead);
  EXPECT_TRUE(root.compare_tag("Untagged"));
  EXPECT_FALSE(root.get_component<engine::animator>()->enabled());
  EXPECT_EQ(st.gm->AllEnemies, 1);
  EXPECT_EQ(st.player->EnemiesCount, count_before - 1);
}

}  // namespace
