/*
 * Builds a short track of trigger waypoints in the first level of the shared level fixture, then
 * checks how the track lists them, how a waypoint records an arrival and acts on whoever enters,
 * and how two kinds of finish complete a level. Several tests call the trigger or collision
 * handlers directly with a collider they made; one moves a physical player so that the physics
 * step makes the call. The track is reached through the shared WayPoints::instance, so load() has
 * to come before waypoint(). The fixture's fields are read while the level is being filled, so a
 * test changes them before it loads.
 */
#include <gtest/gtest.h>

#include "core/track/FinishLine.hpp"
#include "core/track/StopTrack.hpp"
#include "core/track/TriggerFinish.hpp"
#include "core/track/WayPoints.hpp"
#include "core/level_flow_fixture.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "player/walking/FirstPersonController.hpp"

namespace core_test {
namespace {

using trackshot::StopTrack;
using trackshot::WayPoints;

// A level whose track has `n` waypoints, each a trigger box with a marker mesh; the last one
// is the end of the track.
class WaypointTrackTest : public LevelFlowFixture {
 protected:
  WaypointTrackTest() {
    level_count = 3;
    // The lambda holds the fixture itself, not copies of its fields, so it uses the values they
    // have when the level is filled.
    fill_level = [this](engine::scene& s, game_object& level, int index) {
      // Only the first level gets a track. The last track created takes over WayPoints::instance,
      // so one in a later level would replace it.
      if (index != 0) return;
      game_object& track = s.create_object("Track", &level);
      track.add_component<WayPoints>().KillsToStartMove = kills_to_start_move;
      for (int i = 0; i < waypoint_count; ++i) {
        game_object& w = s.create_object("Waypoint" + std::to_string(i), &track);
        // The waypoints stand 5 units apart along the track's z axis: 5, 10, 15 and 20 for the
        // default four.
        w.get_transform().set_local_position({0, 0, 5.0f * (i + 1)});
        w.add_component<engine::mesh_renderer>();
        w.add_component<engine::box_collider>().set_is_trigger(true);
        auto& stop = w.add_component<StopTrack>();
        stop.IsLastOnce = i == waypoint_count - 1;
        // A marker of a child object is not a waypoint of the track.
        s.create_object("Marker", &w);
      }
    };
  }
  // Needs a loaded track. An index past the end throws from at() instead of reading outside the
  // list.
  StopTrack& waypoint(int i) { return *WayPoints::instance->WayTrack.at(i)->object().get_component<StopTrack>(); }

  int waypoint_count = 4;
  int kills_to_start_move = 1;
};

TEST_F(WaypointTrackTest, TheTrackListsItsDirectChildrenHidesTheirMarkersAndCountsKillsAfterTheManager) {
  // With five enemies and two kills needed to start moving, the track should end up at a count of
  // 3.
  enemies_per_level = {5};
  kills_to_start_move = 2;
  load();
  WayPoints& track = *WayPoints::instance;
  ASSERT_EQ(track.WayTrack.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(track.WayTrack[i]->object().name(), "Waypoint" + std::to_string(i));
    EXPECT_FALSE(track.WayTrack[i]->object().get_component<engine::mesh_renderer>()->enabled());
  }
  EXPECT_EQ(track.Player.get(), player);
  // Only the waypoint flagged as last gets the special tag; the one before it keeps the default.
  EXPECT_EQ(waypoint(3).object().tag(), "LastWaypoint");
  EXPECT_EQ(waypoint(2).object().tag(), "Untagged");
  // The track sits before the game manager in the scene, yet reads the count it takes.
  frames(1);
  EXPECT_EQ(track.Kills, 5 - 2);
}

TEST_F(WaypointTrackTest, TheLastTrackCreatedIsTheOne) {
  load();
  // Kept as a raw address, because the instance itself changes when the second track is added.
  WayPoints* first = WayPoints::instance.get();
  game_object& other = scene->create_object("OtherTrack");
  auto& second = other.add_component<WayPoints>();
  EXPECT_NE(first, &second);
  EXPECT_EQ(WayPoints::instance.get(), &second);
}

// One kind of waypoint: the flags it carries, and which of the three arrival marks must be up
// after the player enters.
struct entry_case {
  const char* kind;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*flags)(StopTrack&);
  bool reached, temp_reach, reached_last;
};

// Exactly one mark goes up in each case. Being last wins over being a stop, and the jump, ladder,
// zipline and wall run kinds are recorded like a plain waypoint.
TEST_F(WaypointTrackTest, ThePlayerEnteringAWaypointRecordsTheArrivalByItsKind) {
  const entry_case cases[] = {
      {"plain", [](StopTrack&) {}, true, false, false},
      {"stop", [](StopTrack& t) { t.IsStopTrack = true; }, false, true, false},
      {"last", [](StopTrack& t) { t.IsLastOnce = true; }, false, false, true},
      {"last and stop", [](StopTrack& t) { t.IsLastOnce = t.IsStopTrack = true; }, false, false, true},
      {"jump", [](StopTrack& t) { t.IsJumpPoint = true; }, true, false, false},
      {"ladder", [](StopTrack& t) { t.IsLadder = true; }, true, false, false},
      {"zipline", [](StopTrack& t) { t.IsZipline = true; }, true, false, false},
      {"wall run", [](StopTrack& t) { t.IsWallMove = true; }, true, false, false},
  };
  load();
  auto& body = player->add_component<engine::box_collider>();
  for (const entry_case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new waypoint for each case, attached to no object, so no mark is left over from the case
    // before.
    StopTrack t;
    c.flags(t);
    t.on_trigger_enter(body);
    EXPECT_EQ(t.IsReached, c.reached);
    EXPECT_EQ(t.TempReach, c.temp_reach);
    EXPECT_EQ(t.ReachedLast, c.reached_last);
  }
}

TEST_F(WaypointTrackTest, OnlyTheCollidersOwnTagCountsNotItsRoots) {
  load();
  // The hand is a child of the player but does not carry the player's tag itself, and a waypoint
  // looks no further than the object that owns the collider.
  game_object& hand = scene->create_object("Hand", player);
  auto& hand_collider = hand.add_component<engine::box_collider>();
  StopTrack& w = waypoint(0);
  w.on_trigger_enter(hand_collider);
  EXPECT_FALSE(w.IsReached);
}

TEST_F(WaypointTrackTest, AResetRotationPointTurnsTheEnteringObjectBackOverItsDuration) {
  load();
  player->get_transform().set_local_euler_angles({0, 90, 0});
  StopTrack& w = waypoint(0);
  w.ResetRotation = true;
  w.DefaultRotation = {0, 0, 0};
  w.DefaultRotationDuration = 2;
  w.on_trigger_enter(player->add_component<engine::box_collider>());
  run_for(1);
  // Halfway through the two seconds the yaw only has to lie clearly between 90 and 0, so the test
  // does not tie the turn to one easing curve.
  const float halfway = player->get_transform().local_euler_angles().y;
  EXPECT_GT(halfway, 1);
  EXPECT_LT(halfway, 89);
  // This brings the total to 2.1 seconds, just past the duration.
  run_for(1.1f);
  // Compared as rotations, because a yaw near zero could also read as nearly 360 degrees.
  EXPECT_NEAR(engine::angle(player->get_transform().local_rotation(), engine::quat{1, 0, 0, 0}), 0, 1e-2);
}

TEST_F(WaypointTrackTest, AReanchoringPointMakesTheLookKeepTheViewTheBodyHasNow) {
  for (bool reanchor : {false, true}) {
    SCOPED_TRACE(reanchor ? "re-anchored" : "not re-anchored");
    load();
    game_object& camera = scene->create_object("Camera", player);
    auto& look = player->add_component<trackshot::FirstPersonController>();
    look.FpsCamera = &camera.get_transform();
    look.TouchpadLook.lockCursor = false;
    frames(1);  // the look anchors itself to the level's start pose (yaw 90) on its first frame
    // Turned well away from the anchor at 90, so the two outcomes cannot be confused: a
    // re-anchored look stays at 200, the other one swings back to 90.
    player->get_transform().set_local_euler_angles({0, 200, 0});
    StopTrack& w = waypoint(0);
    w.Reintialisetouchpad = reanchor;
    w.on_trigger_enter(player->add_component<engine::box_collider>());
    look.RotateView();  // no drag: the body goes to the look's anchor
    EXPECT_NEAR(player->get_transform().local_euler_angles().y, reanchor ? 200 : 90, 1e-3);
  }
}

TEST_F(WaypointTrackTest, APhysicalPlayerWalkingThroughAWaypointReachesIt) {
  load();
  auto& rb = player->add_component<engine::rigid_body>();
  // A kinematic body is not moved by gravity, so the player is exactly where the test puts it.
  rb.set_is_kinematic(true);
  player->add_component<engine::box_collider>();
  player->get_transform().set_position({0, 0, 0});
  frames(2, 0.02f);
  // Frames spent short of the first waypoint must leave it unreached, so the mark checked later
  // can only come from the move.
  EXPECT_FALSE(waypoint(0).IsReached);
  player->get_transform().set_position(waypoint(0).get_transform().position());
  frames(2, 0.02f);
  EXPECT_TRUE(waypoint(0).IsReached);
  EXPECT_FALSE(waypoint(1).IsReached);
}

TEST_F(WaypointTrackTest, AFinishTriggerCompletesTheLevelOnlyForThePlayersRoot) {
  load();
  frames(1);
  game_object& finish = scene->create_object("Finish", levels[0]);
  auto& trigger = finish.add_component<trackshot::TriggerFinish>();
  game_object& stranger = scene->create_object("Crate");
  // The flag is up here, so only the crate's root can be the reason for the refusal.
  trigger.IsLastOnce = true;
  trigger.on_trigger_enter(stranger.add_component<engine::box_collider>());
  EXPECT_FALSE(gm->CheckLevelCompletion);
  // A child collider of the player counts: the root is what is tested here.
  game_object& foot = scene->create_object("Foot", player);
  // Now the root is right and the flag is down: each condition alone is not enough.
  trigger.IsLastOnce = false;
  trigger.on_trigger_enter(foot.add_component<engine::box_collider>());
  EXPECT_FALSE(gm->CheckLevelCompletion);
  trigger.IsLastOnce = true;
  trigger.on_trigger_enter(*foot.get_component<engine::box_collider>());
  EXPECT_TRUE(gm->CheckLevelCompletion);
}

TEST_F(WaypointTrackTest, AFinishLineHoldsTheLevelOpenUntilThePlayerTouchesIt) {
  enemies_per_level = {1};
  load();
  frames(1);
  game_object& line = scene->create_object("FinishLine");
  // The line carries the enemy tag until the player touches it. A crate's touch must leave the tag
  // in place.
  line.set_tag("Enemy");
  auto& finish = line.add_component<trackshot::FinishLine>();
  game_object& crate = scene->create_object("Crate");
  engine::collision hit_by_crate;
  hit_by_crate.object = &crate;
  finish.on_collision_enter(hit_by_crate);
  EXPECT_EQ(line.tag(), "Enemy");

  engine::collision hit_by_player;
  hit_by_player.object = player;
  finish.on_collision_enter(hit_by_player);
  EXPECT_EQ(line.tag(), "Untagged");
  EXPECT_EQ(gm->AllEnemies, 1);  // the level's own enemy is still up
  EXPECT_FALSE(gm->CheckLevelCompletion);

  // With the line's tag cleared, killing the level's one real enemy is what completes it.
  kill_all_enemies();
  EXPECT_TRUE(gm->CheckLevelCompletion);
}

}  // namespace
}  // namespace core_test
