/*
 * Plays the magic player through injected touches and checks what taps, walking, the joystick and
 * the shield lead to. A tap on a pickup fills the hands, shown by canthrow and Element; a tap on
 * an enemy or explosive then empties them and sends the element off. Walking follows the manager's
 * live count and the waypoints, and hints follow the key store. Each arena has its own scene, so
 * keys and counts start afresh, and keys that decide the opening state are set before start().
 */
#include <gtest/gtest.h>

#include "minigames/magic/magic_fixture.hpp"
#include "platform/store/key_store.hpp"

namespace {

using magic_test::arena;
using magic_test::vec2;
using magic_test::vec3;

vec3 at(const engine::game_object& o) { return o.get_transform().position(); }

TEST(MagicPlayerTaps, OnlyTheFirstFingerAsItTouchesDownGrabs) {
  struct tap_case {
    const char* name;
    bool grabs;
  };
  // The order matters: the loop below picks the gesture by index.
  const tap_case cases[] = {{"a fresh first finger", true},
                            {"a finger already resting on the pickup", false},
                            {"a second finger while the first rests on the joystick", false}};
  for (std::size_t i = 0; i < 3; ++i) {
    arena a;
    auto f = a.add_source({2, 0.5f, 6});
    a.start();
    const vec2 pickup = a.screen_of(at(*f.pickup));
    if (i == 0) {
      a.tap_object(*f.pickup);
    } else if (i == 1) {
      // Comes down 300 pixels away from the pickup and slides onto it, so the touch rests on the
      // pickup without having begun there.
      a.input.inject_touch(0, engine::touch_phase::began, pickup + vec2{0, 300});
      a.frames(1);
      a.input.inject_touch(0, engine::touch_phase::moved, pickup);
      a.frames(3);
    } else {
      // The first finger holds the joystick, so the second one's touch on the pickup must go
      // unused.
      a.input.inject_touch(0, engine::touch_phase::began, magic_test::stick_centre);
      a.frames(1);
      a.input.inject_touch(1, engine::touch_phase::began, pickup);
      a.frames(2);
    }
    // Full hands, a hidden pickup and a visible ball have to change together.
    EXPECT_EQ(a.player->canthrow, cases[i].grabs) << cases[i].name;
    EXPECT_EQ(f.pickup->active_self(), !cases[i].grabs) << cases[i].name;
    EXPECT_EQ(f.ball->active_self(), cases[i].grabs) << cases[i].name;
  }
}

TEST(MagicPlayerTaps, AGrabHoldsTheElementAtTheHandAndAThrowKnocksTheEnemyOut) {
  arena a;
  auto f = a.add_source({2, 0.5f, 4});
  auto w = a.add_walker({-3, 0, 9}, 2);
  a.start();
  a.play();
  a.tap_object(*f.pickup);
  ASSERT_EQ(a.player->Element.get(), f.element);
  EXPECT_TRUE(a.player_anim->get_bool("Grab"));
  a.run_for(0.5);
  EXPECT_LT(engine::distance(at(*f.ball), a.player->HoldingFirePosition->position()), 0.01f);

  // Child 0 is Body, which carries the box; the root has no collider.
  a.tap_object(w.root->get_transform().child(0)->object());
  EXPECT_FALSE(a.player->canthrow);
  EXPECT_TRUE(a.player_anim->get_bool("Throw"));
  EXPECT_TRUE(f.element->ShouldStart);
  // From the hand to the HitPoint is about 9.2 units, so the element lands in just under a second,
  // and the rest lets the throw pose end.
  a.run_for(1.5);
  EXPECT_FALSE(f.ball->active_self());
  EXPECT_TRUE(w.root->compare_tag("Untagged"));
  EXPECT_EQ(a.live(), 0);
  EXPECT_FALSE(w.anim->enabled());
  EXPECT_FALSE(a.player_anim->get_bool("Throw")) << "idle again after TimeToIdle";
  EXPECT_TRUE(a.player_anim->get_bool("Idle"));
}

TEST(MagicPlayerTaps, TapsThatFindNothingToDoChangeNothing) {
  arena a;
  auto first = a.add_source({2, 0.5f, 4});
  auto second = a.add_source({-2, 0.5f, 4});
  auto w = a.add_walker({0, 0, 10}, 1);
  a.start();
  a.tap_object(w.root->get_transform().child(0)->object());
  EXPECT_FALSE(a.player->canthrow) << "empty hands throw nothing";
  EXPECT_TRUE(w.root->compare_tag("Enemy"));
  // Two grabs in a row: the second must leave both the held element and its own source as they
  // were.
  a.tap_object(*first.pickup);
  a.tap_object(*second.pickup);
  EXPECT_EQ(a.player->Element.get(), first.element) << "a pickup tapped while holding is ignored";
  EXPECT_TRUE(second.pickup->active_self());
  EXPECT_FALSE(second.ball->active_self());
}

TEST(MagicPlayerTaps, WithoutAnElementTheThrowDoesNothingAndTheHandsStayFull) {
  arena a;
  auto w = a.add_walker({0, 0, 10}, 1);
  // Has the tag but no FireElement behind it, so the grab sets canthrow while no element is handed
  // over.
  auto& pickup = a.object("LonePickup", {2, 0.5f, 4});
  pickup.set_tag("Fire");
  pickup.add_component<engine::box_collider>();
  a.start();
  a.tap_object(pickup);
  ASSERT_TRUE(a.player->canthrow);
  a.tap_object(w.root->get_transform().child(0)->object());
  EXPECT_TRUE(a.player->canthrow);
  EXPECT_TRUE(a.player_anim->get_bool("Grab"));
  EXPECT_TRUE(w.root->compare_tag("Enemy"));
}

TEST(MagicPlayerTaps, AThrowAtAnExplosiveHomesOnItsOwnTransform) {
  arena a;
  auto f = a.add_source({2, 0.5f, 4});
  auto& barrel = a.object("Barrel", {-2, 0.5f, 8});
  barrel.set_tag("Explosive");
  barrel.add_component<engine::box_collider>();
  a.start();
  a.tap_object(*f.pickup);
  a.tap_object(barrel);
  // The barrel has no HitPoint child to aim for, unlike the walkers.
  EXPECT_EQ(f.element->OrigTarget.get(), &barrel.get_transform());
  EXPECT_EQ(a.s.keys().get_int("TutShown"), 1);
}

TEST(MagicPlayerTutorials, HintsFollowTheStoredKeys) {
  {
    arena a;  // a fresh install: the first grab hides both hints in the same tap
    auto f = a.add_source({2, 0.5f, 4});
    a.start();
    EXPECT_TRUE(a.tut1->active_self());
    a.tap_object(*f.pickup);
    EXPECT_FALSE(a.tut1->active_self());
    EXPECT_FALSE(a.tut2->active_self());
    EXPECT_EQ(a.s.keys().get_int("TutShownForLevel2"), 1);
    EXPECT_EQ(a.s.keys().get_int("TutShown"), 0) << "set by the first throw only";
  }
  {
    arena a;  // the second-level hint was seen: the grab shows the throw hint
    // Without this key the grab would hide Tut2 as well, as in the block above.
    a.s.keys().set_int("TutShownForLevel2", 1);
    auto f = a.add_source({2, 0.5f, 4});
    a.start();
    a.tap_object(*f.pickup);
    EXPECT_FALSE(a.tut1->active_self());
    EXPECT_TRUE(a.tut2->active_self());
  }
  {
    arena a;  // the second level, hint unseen
    // Level is counted from 0, so 1 is the second level.
    a.s.keys().set_int("Level", 1);
    a.start();
    EXPECT_TRUE(a.tut_level2->active_self());
    EXPECT_FALSE(a.tut1->active_self());
  }
  {
    arena a;  // everything seen
    a.s.keys().set_int("TutShown", 1);
    a.start();
    EXPECT_FALSE(a.tut1->active_self());
    EXPECT_FALSE(a.tut_level2->active_self());
  }
}

TEST(MagicPlayerLabels, LevelNumbersAndTheProgressBar) {
  for (int stored : {0, 3}) {
    arena a;
    a.s.keys().set_int("Level", stored);
    auto& end = a.object("End", {0, 1, 20});
    // Has to be in place before start(), after which the bar's maximum is the full 20 units.
    a.player->EndPoint = &end.get_transform();
    a.start();
    EXPECT_EQ(a.current_level->get_text(), std::to_string(stored + 1));
    EXPECT_EQ(a.next_level->get_text(), std::to_string(stored + 2));
    EXPECT_FLOAT_EQ(a.bar->max_value(), 20);
    // 2 units remain, and 2 - 3 is below zero, so the bar settles at 0. The three seconds give it
    // time to slide there.
    a.player_obj->get_transform().set_position({0, 1, 18});
    a.run_for(3);
    EXPECT_NEAR(a.bar->value(), 0, 0.05f) << "it heads for the distance minus 3";
  }
}

TEST(MagicPlayerWalk, StartsAfterTheRightKillAndNotWhenTheCountJumpsPastIt) {
  for (bool together : {false, true}) {
    arena a;
    auto w1 = a.add_walker({-4, 0, 12}, 1);
    auto w2 = a.add_walker({0, 0, 12}, 1);
    a.add_walker({4, 0, 12}, 1);
    a.add_track({{0, 1, 3}, {0, 1, 6}, {0, 1, 9}});
    a.start();
    a.play();
    a.frames(2);
    ASSERT_EQ(a.live(), 3);
    // One kill takes the count from 3 to 2 and starts the walk; two before a single UpdateEnemy
    // take it from 3 to 1, so 2 is never seen.
    w1.root->set_tag("Untagged");
    if (together) w2.root->set_tag("Untagged");
    a.gm->UpdateEnemy();
    a.frames(2);
    EXPECT_EQ(a.player->StartMoveToWaypoints, !together) << (together ? "two at once" : "one");
  }
}

TEST(MagicPlayerWalk, StopPointsHoldUntilTheirCountAndTheEndCompletesTheLevel) {
  arena a;
  auto w1 = a.add_walker({-4, 0, 30}, 1);
  auto w2 = a.add_walker({4, 0, 30}, 1);
  a.add_walker({0, 0, 30}, 1);
  // Point 1 is a stop for a live count of 1. The first kill leaves 2, so the walk starts and then
  // halts; the second leaves 1 and frees it.
  a.add_track({{0, 1, 3}, {0, 1, 5}, {0, 1, 8}, {0, 1, 10}}, {-1, 1, -1, -1});
  a.start();
  a.play();
  w1.root->set_tag("Untagged");
  a.gm->UpdateEnemy();
  a.run_for(2);
  EXPECT_EQ(a.player->Counts, 1) << "held at the stop point";
  EXPECT_EQ(a.player->WalkingSpeed, 0);
  EXPECT_LT(at(*a.player_obj).z, 4);
  w2.root->set_tag("Untagged");
  a.gm->UpdateEnemy();
  a.frames(1);
  EXPECT_EQ(a.player->Counts, 2) << "released and skipped at once";
  EXPECT_EQ(a.player->WalkingSpeed, 5);
  // At 5 units a second the stretch left to z 10 takes under two seconds. Counts then equals the
  // four points, and the level completes with one enemy still tagged.
  a.run_for(3);
  EXPECT_EQ(a.player->Counts, 4);
  EXPECT_TRUE(a.gm->CheckLevelCompletion);
}

TEST(MagicPlayerWalk, OnlyThePlayerItselfAdvancesTheCountAtOrdinaryWaypoints) {
  arena a;
  a.add_walker({0, 0, 40}, 1);
  auto points = a.add_track({{0, 1, 3}, {0, 1, 6}}, {-1, 5});
  auto& child = a.object("Hand", {0, 1, 0}, a.player_obj);
  child.add_component<engine::box_collider>().set_size({0.2f, 0.2f, 0.2f});
  a.start();
  auto& tracker = *points[0]->get_component<trackshot::WaypointTracker>();
  // Called directly, so the test chooses the collider and not the physics step.
  tracker.on_trigger_enter(*child.get_component<engine::collider>());
  EXPECT_EQ(a.player->Counts, 0) << "a child collider with another tag";
  tracker.on_trigger_enter(*a.player_obj->get_component<engine::collider>());
  EXPECT_EQ(a.player->Counts, 1);
  points[1]->get_component<trackshot::WaypointTracker>()->on_trigger_enter(
      *a.player_obj->get_component<engine::collider>());
  EXPECT_EQ(a.player->Counts, 1) << "a stop point is skipped by the walk itself";
}

TEST(MagicPlayerSteering, TheJoystickMovesThePlayerAndSetsTheWalkOncePerChange) {
  arena a;
  a.start();
  a.player_anim->set_bool("Walk", false);
  a.input.inject_touch(0, engine::touch_phase::began, magic_test::stick_centre);
  a.frames(1);
  // 100 pixels reaches the edge of the pad, a full push to the right.
  a.input.inject_touch(0, engine::touch_phase::moved, magic_test::stick_centre + vec2{100, 0});
  a.frames(1);
  const vec3 before = at(*a.player_obj);
  a.run_for(1);
  EXPECT_NEAR(at(*a.player_obj).x - before.x, 4, 0.2f) << "Speed units a second to the right";
  EXPECT_TRUE(a.player_anim->get_bool("Walk"));
  // Cleared from outside while the stick is still held: a flag written in each frame would turn
  // true again.
  a.player_anim->set_bool("Walk", false);
  a.frames(2);
  EXPECT_FALSE(a.player_anim->get_bool("Walk"))
      << "written once when the stick moved, not every frame";
  a.input.inject_touch(0, engine::touch_phase::ended, magic_test::stick_centre + vec2{100, 0});
  a.frames(2);
  EXPECT_TRUE(a.player_anim->get_bool("Idle"));
}

TEST(MagicPlayerShield, FollowsItsControlAndEndsTheShieldHintFreeze) {
  arena a;
  a.start();
  // This and the next two lines build the state the boss's first throw leaves: key at 1, hint
  // showing, clock stopped.
  a.s.keys().set_int("TutShownForLevel5", 1);
  a.shield_tut->set_active(true);
  a.s.clock().set_time_scale(0);
  a.player->PointerDown();
  EXPECT_TRUE(a.player->IsShieldActivated);
  EXPECT_TRUE(a.shield->active_self());
  EXPECT_FLOAT_EQ(a.s.clock().time_scale(), 1);
  EXPECT_FALSE(a.shield_tut->active_self());
  EXPECT_EQ(a.s.keys().get_int("TutShownForLevel5"), 2);
  a.player->PointerUp();
  EXPECT_FALSE(a.player->IsShieldActivated);
  EXPECT_FALSE(a.shield->active_self());
}

TEST(MagicPlayerShield, AnEnemyWalkingIntoThePlayerFailsTheLevel) {
  arena a;
  // 4 units away with a sight of 10, it walks in; no shield is raised and no element is thrown.
  a.add_walker({0, 0, 4}, 10);
  a.start();
  a.play();
  a.run_for(2);
  EXPECT_TRUE(a.failed());
}

}  // namespace
