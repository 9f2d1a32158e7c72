// The shooting enemy: its unaware, approach, cover, strafe and dead states, its bursts and the
// player damage they deal, and the head-shot labels.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "enemies/shooting/Bullet.hpp"
#include "player/walking/HitDirection.hpp"
#include "support/combat_arena.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace {

using combat_test::add_enemy;
using combat_test::add_strafe_points;
using combat_test::arena;
using combat_test::enemy;
using engine::vec3;

// A standing wall of two loose pieces.
trackshot::DestroyWall& add_wall(arena& a, vec3 at) {
  auto& wall = a.object("Wall", at);
  for (int i = 0; i < 2; ++i) {
    auto& piece = a.object("Piece", at + vec3{float(i), 0.5f, 0}, &wall);
    // Kinematic, so the pieces do not fall apart by themselves before Boom() is called.
    piece.add_component<engine::rigid_body>().set_is_kinematic(true);
    piece.add_component<engine::box_collider>();
  }
  return wall.add_component<trackshot::DestroyWall>();
}

TEST(ShootingAI, UnawareEnemyNeverMovesNorShoots) {
  for (bool only_strafe : {false, true}) {
    SCOPED_TRACE(only_strafe ? "strafer" : "cover fighter");
    arena a;
    enemy e = add_enemy(a, {0, 0, 30}, 10);
    e.move_point->set_position({4, 0, 30});
    e.ai->ShouldOnlyStrafe = only_strafe;
    e.ai->StrafePointRoot = &add_strafe_points(a, {{-2, 0, 30}, {2, 0, 30}}, {false, true});
    e.ai->CoverScript = &add_wall(a, {0, 0, 28});
    // With a short burst window and damage on every burst, a fight that started by mistake would
    // soon light the flash and lower the player's fill.
    e.ai->TimeToActivateMuzzleFlash = 0.1f;
    e.ai->PlayerHealthReduceChecks = 1;
    a.start();
    for (int i = 0; i < 600; ++i) {
      a.frames(1);
      ASSERT_FALSE(e.flash->active_self()) << "frame " << i;
    }
    EXPECT_FALSE(e.ai->CanSeePlayer);
    // The distance is taken in all three dimensions, height included: from (0, 0, 30) to (0, 1, 0)
    // it is the root of 901, about 30.02.
    EXPECT_NEAR(e.ai->DebugDistance, engine::distance({0, 0, 30}, {0, 1, 0}), 1e-3);
    EXPECT_TRUE(engine::approximately(e.root->get_transform().position(), vec3{0, 0, 30}));
    EXPECT_FLOAT_EQ(a.fill->fill_amount(), 1);
  }
}

// The enemy first approaches for MovingDuration and then fights. A MoveCheck that is already set
// takes away the movement but not the wait, so both rounds must enter combat at the same time.
TEST(ShootingAI, ApproachIsTimedAndMovesUnlessMoveCheckIsPreset) {
  for (bool preset : {false, true}) {
    SCOPED_TRACE(preset ? "MoveCheck preset" : "moves");
    arena a;
    enemy e = add_enemy(a, {0, 0, 10});
    e.move_point->set_position({6, 0, 10});
    e.ai->MoveCheck = preset;
    e.ai->MovingDuration = 1;
    e.ai->MovingSpeed = 2;
    e.ai->CoverScript = &add_wall(a, {0, 0, 8});
    a.start();
    a.run_until(0.5);
    // Holds in both rounds: the enemy with the preset plays its sprint on the spot.
    EXPECT_TRUE(e.anim->get_bool("Sprint"));
    EXPECT_FALSE(e.ai->StartCombat);
    // The approach ends by time, not by arrival: 6 units at 2 per second are not covered in 1 s.
    while (!e.ai->StartCombat) a.frames(1);
    EXPECT_FALSE(e.anim->get_bool("Sprint"));
    EXPECT_NEAR(a.now(), 1.0, 2 * combat_test::frame_dt);
    // The first combat frame ran in the same frame: the hide/shoot cycle has counted it.
    EXPECT_NEAR(e.ai->Timer, combat_test::frame_dt, 1e-5);
    // The move point differs from the start only in x, so x alone shows how far the approach got.
    const float x = e.root->get_transform().position().x;
    if (preset) {
      EXPECT_FLOAT_EQ(x, 0);
    } else {
      EXPECT_GT(x, 0.5f);
      EXPECT_LT(x, 6);
    }
  }
}

TEST(ShootingAI, CoverFightingStartsHiddenAndAlternates) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  // Skips the walk but keeps the approach time, so the enemy fights from where it stands, 0.5 s
  // after the start.
  e.ai->MoveCheck = true;
  e.ai->MovingDuration = 0.5f;
  e.ai->TimeToShootAfterHide = 1;
  e.ai->TimeToHideAfterShoot = 2;
  e.ai->CoverScript = &add_wall(a, {0, 0, 8});
  a.start();
  struct sample {
    double time;
    bool shooting;
  };
  // Combat starts at 0.5 s hidden; out at 1.5 s, hidden at 3.5 s, out again at 4.5 s.
  for (const sample& s : std::vector<sample>{{0.7, false}, {1.4, false}, {1.6, true}, {3.4, true},
                                             {3.6, false}, {4.4, false}, {4.6, true}}) {
    // The sample times lie 0.1 s before and after each switch, for example 1.4 s and 1.6 s around
    // the one at 1.5 s, so a cycle that drifts by more than that fails.
    a.run_until(s.time);
    SCOPED_TRACE(s.time);
    EXPECT_EQ(e.ai->CanShoot, s.shooting);
    EXPECT_EQ(e.anim->get_bool("Shoot"), s.shooting);
    // The flash is checked only while the enemy hides. While it shoots, the flash goes on and off
    // with the bursts, so its state at a sample time is not fixed.
    if (!s.shooting) {
      EXPECT_FALSE(e.flash->active_self());
    }
  }
  EXPECT_FALSE(e.ai->DoOnce) << "a cover fighter with a standing wall never strafes";
}

// Burst windows of a strafer that never moves (one strafe point), recorded frame by frame.
struct burst_record {
  std::vector<int> bursts_that_hurt;  // 1-based burst numbers during which the fill dropped
  int bursts = 0;
  float final_fill = 1;
};

// Plays one strafer for the given time and notes which of its bursts lowered the player's fill.
// Its only strafe point has the index it starts with, so it never steps aside and nothing
// interrupts the bursts.
burst_record record_bursts(float burst_time, int reduce_checks, double seconds) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  e.ai->ShouldOnlyStrafe = true;
  e.ai->StayTime = 0.5f;
  e.ai->StrafePointRoot = &add_strafe_points(a, {{0, 0, 10}}, {true});
  e.ai->TimeToActivateMuzzleFlash = burst_time;
  e.ai->PlayerHealthReduceChecks = reduce_checks;
  a.start();
  burst_record r;
  bool was_on = false;
  float fill = a.fill->fill_amount();
  while (a.now() < seconds) {
    a.frames(1);
    const bool on = e.flash->active_self();
    // The new burst is counted before the fill is compared, so a drop in its first frame is put
    // down to this burst and not to the one before.
    if (on && !was_on) ++r.bursts;
    // The fill eases down over several frames, so one burst can lower it many times; the look at
    // the last entry lists that burst only once.
    if (a.fill->fill_amount() < fill &&
        (r.bursts_that_hurt.empty() || r.bursts_that_hurt.back() != r.bursts))
      r.bursts_that_hurt.push_back(r.bursts);
    EXPECT_LE(a.fill->fill_amount(), fill) << "bursts never heal";
    fill = a.fill->fill_amount();
    was_on = on;
  }
  r.final_fill = fill;
  return r;
}

TEST(ShootingAI, EveryNthBurstDamagesThePlayer) {
  struct row {
    float burst_time;
    int reduce_checks;
  };
  // A burst time of 0.1 s gives about 5 / 0.2 = 25 bursts in 5 s, and 0.3 s about 8. The last row
  // has an empty window and must neither flash nor hurt.
  for (const row& r : std::vector<row>{{0.1f, 15}, {0.1f, 3}, {0.1f, 1}, {0.3f, 2}, {0, 1}}) {
    SCOPED_TRACE(testing::Message() << "T " << r.burst_time << ", every " << r.reduce_checks);
    const burst_record got = record_bursts(r.burst_time, r.reduce_checks, 5);
    if (r.burst_time == 0) {
      EXPECT_EQ(got.bursts, 0) << "an empty window never shows the flash";
      EXPECT_FLOAT_EQ(got.final_fill, 1);
      continue;
    }
    // A burst lasts a little over 2T.
    EXPECT_NEAR(got.bursts, 5 / (2 * r.burst_time), 2);
    // Built from the number of bursts actually seen, so the leeway in that number does not loosen
    // this check. With 24 bursts, a step of 15 expects only burst 15, and a step of 3 expects 3, 6
    // and so on up to 24.
    std::vector<int> expected;
    for (int n = r.reduce_checks; n <= got.bursts; n += r.reduce_checks) expected.push_back(n);
    EXPECT_EQ(got.bursts_that_hurt, expected);
  }
}

TEST(ShootingAI, DamagingBurstEasesTowardATenthBelowItsStart) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  e.ai->ShouldOnlyStrafe = true;
  e.ai->StrafePointRoot = &add_strafe_points(a, {{0, 0, 10}}, {true});
  e.ai->TimeToActivateMuzzleFlash = 0.2f;
  e.ai->PlayerHealthReduceChecks = 2;
  // Starting below full shows that the damage is taken from the present fill and not from 1.
  a.fill->set_fill_amount(0.8f);
  a.start();
  while (e.ai->DebugplayerHealthChecks < 2) a.frames(1);
  // The target is fixed as the second burst, the damaging one, begins: 0.8 - 0.1 = 0.7.
  EXPECT_NEAR(e.ai->PlayerHealthToReduce, 0.7f, 1e-5);
  while (e.ai->CheckHealthOnce) a.frames(1);
  // Eased, not set: the window of 0.2 s closes part of the gap.
  EXPECT_LT(a.fill->fill_amount(), 0.8f);
  // Strictly above the target: the window shuts before the easing gets there, so a damaging burst
  // costs less than the full tenth.
  EXPECT_GT(a.fill->fill_amount(), 0.7f);
  EXPECT_EQ(e.ai->DebugplayerHealthChecks, 0) << "the count starts again after a damaging burst";
}

TEST(ShootingAI, StrafingNeverRepeatsAPointAndPlaysTheMatchingSide) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  e.ai->ShouldOnlyStrafe = true;
  e.ai->StayTime = 0.5f;
  e.ai->StrafeTime = 0.5f;
  e.ai->StrafingSpeed = 4;
  // The flags do not follow the positions: the point at x = -1 is marked right and the one at x =
  // 1 left. The animation must therefore come from the flag of the picked point.
  const std::vector<bool> right{false, true, false, true};
  e.ai->StrafePointRoot =
      &add_strafe_points(a, {{-3, 0, 10}, {-1, 0, 10}, {1, 0, 10}, {3, 0, 10}}, right);
  a.start();
  std::vector<int> picks;
  bool stepping = false;
  while (a.now() < 20) {
    a.frames(1);
    const bool r = e.anim->get_bool("StrafeRight");
    const bool l = e.anim->get_bool("StrafeLeft");
    ASSERT_FALSE(r && l);
    // Looks only at the first frame of a step, when CurrentPoint has just been picked, so each
    // step adds one entry to picks.
    if ((r || l) && !stepping) {
      picks.push_back(e.ai->CurrentPoint);
      EXPECT_EQ(r, right.at(std::size_t(e.ai->CurrentPoint)));
      EXPECT_FALSE(e.anim->get_bool("StandShoot"));
    }
    // The step has just ended, and the standing shot must be back in the same frame, with no gap
    // between the two animations.
    if (!(r || l) && stepping) {
      EXPECT_TRUE(e.anim->get_bool("StandShoot"));
    }
    stepping = r || l;
  }
  // A stay and a step of 0.5 s each allow about 20 steps in 20 s; asking for 10 leaves room for
  // delays.
  ASSERT_GE(picks.size(), 10u);
  EXPECT_NE(picks.front(), 0) << "the first pick excludes the initial index";
  for (std::size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]);
  // Never repeating a point could also be met by swapping between two of them, so at least three
  // different ones are required.
  EXPECT_GE(std::set<int>(picks.begin(), picks.end()).size(), 3u);
  EXPECT_TRUE(e.ai->ShouldRotateTowardsPlayer);
}

TEST(ShootingAI, SidestepMovesToThePickedPoint) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  e.ai->ShouldOnlyStrafe = true;
  e.ai->StayTime = 0.5f;
  e.ai->StrafeTime = 2;
  e.ai->StrafingSpeed = 4;
  e.ai->StrafePointRoot = &add_strafe_points(a, {{-3, 0, 10}, {3, 0, 10}}, {false, true});
  a.start();
  // The stay ends at 0.5 s, and the 3 units at speed 4 take about 0.75 s more, so the enemy
  // arrives near 1.25 s. The step time of 2 s is not over at this point, so no second step can
  // have begun.
  a.run_until(2);
  // Only index 1 differs from the initial 0.
  EXPECT_EQ(e.ai->CurrentPoint, 1);
  EXPECT_TRUE(engine::approximately(e.root->get_transform().position(), vec3{3, 0, 10}, 1e-3f));
}

TEST(ShootingAI, SingleStrafePointNeverMovesButKeepsFiring) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  e.ai->ShouldOnlyStrafe = true;
  e.ai->StayTime = 0.5f;
  e.ai->TimeToActivateMuzzleFlash = 0.1f;
  // The only point is 5 units from the enemy, so a step toward it would show in the position. Its
  // index is 0, the initial one, and so it is never picked.
  e.ai->StrafePointRoot = &add_strafe_points(a, {{5, 0, 10}}, {true});
  a.start();
  int flashes = 0;
  bool was = false;
  while (a.now() < 5) {
    a.frames(1);
    if (e.flash->active_self() && !was) ++flashes;
    was = e.flash->active_self();
  }
  EXPECT_TRUE(engine::approximately(e.root->get_transform().position(), vec3{0, 0, 10}));
  EXPECT_TRUE(e.ai->CanStrafe) << "the cycle waits for a different point for ever";
  // Bursts of a little over 0.2 s allow at most about 25 flashes in 5 s. More than 15 means that
  // the enemy kept firing while it waited for a point.
  EXPECT_GT(flashes, 15);
}

TEST(ShootingAI, BlownCoverSwitchesToStrafingForGood) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  e.ai->MoveCheck = true;
  e.ai->MovingDuration = 0.2f;
  e.ai->StayTime = 0.3f;
  e.ai->StrafeTime = 0.3f;
  e.ai->StrafePointRoot = &add_strafe_points(a, {{-1, 0, 10}, {1, 0, 10}}, {false, true});
  auto& wall = add_wall(a, {0, 0, 8});
  e.ai->CoverScript = &wall;
  a.start();
  // The approach ended at 0.2 s, so by now the enemy is fighting from cover. With the wall still
  // up it must not have gone over to strafing.
  a.run_until(1);
  EXPECT_FALSE(e.ai->DoOnce);
  wall.Boom();
  // One frame is enough: the enemy looks at its cover as it runs, and the switch and the change of
  // animation come together.
  a.frames(1);
  EXPECT_TRUE(e.ai->DoOnce);
  EXPECT_TRUE(e.ai->CanStrafe);
  EXPECT_TRUE(e.anim->get_bool("StandShoot"));
  EXPECT_FALSE(e.anim->get_bool("Shoot"));
  int sidesteps = 0;
  bool was = false;
  while (a.now() < 6) {
    a.frames(1);
    const bool stepping = e.anim->get_bool("StrafeRight") || e.anim->get_bool("StrafeLeft");
    if (stepping && !was) ++sidesteps;
    was = stepping;
  }
  // A stay and a step of 0.3 s each allow about eight rounds in the remaining 5 s; four show that
  // the strafing goes on and was not a single step.
  EXPECT_GE(sidesteps, 4);
}

TEST(ShootingAI, DeathAtZeroOrBelowIsCountedOnceAndTheBodyGoesAfterFourSeconds) {
  struct row {
    float health;
    bool dies;
  };
  // Zero and anything below it kill, while half a point does not, so the limit is zero itself and
  // health is not rounded down.
  for (const row& r : std::vector<row>{{0, true}, {-70, true}, {0.5f, false}}) {
    SCOPED_TRACE(r.health);
    arena a;
    enemy e = add_enemy(a, {0, 0, 10});
    // A second living enemy, so that one death takes the count from 2 to 1 and a death counted
    // twice would show.
    enemy other = add_enemy(a, {5, 0, 10});
    e.move_point->set_position({0, 0, 20});
    // The approach would take 10 s for its 10 units, so the enemy is still moving when it dies at
    // about 1 s. That makes the later check of its position meaningful.
    e.ai->MovingDuration = 10;
    e.ai->MovingSpeed = 1;
    e.ai->CoverScript = &add_wall(a, {0, 0, 8});
    other.ai->CoverScript = e.ai->CoverScript;
    a.start();
    a.run_until(1);
    ASSERT_EQ(a.gm->AllEnemies, 2);
    // The health is written directly, with no call to the enemy, which must notice it in its own
    // next frame.
    e.ai->MyHealth = r.health;
    a.frames(1);
    const double died_at = a.now();
    const vec3 where = e.root->get_transform().position();
    EXPECT_EQ(e.ai->IsDie, r.dies);
    if (!r.dies) {
      EXPECT_TRUE(e.root->compare_tag("Enemy"));
      continue;
    }
    EXPECT_TRUE(e.root->compare_tag("Untagged"));
    EXPECT_EQ(a.gm->AllEnemies, 1);
    EXPECT_FALSE(e.anim->enabled());
    EXPECT_FALSE(e.flash->active_self());

    // A second lethal hit after death tells the game manager nothing.
    a.gm->AllEnemies = 99;
    e.ai->MyHealth -= 100;
    a.run_until(died_at + 3.9);
    // 99 is only a marker: one more report of this death would have changed it.
    EXPECT_EQ(a.gm->AllEnemies, 99);
    EXPECT_TRUE(e.root->active_self());
    EXPECT_TRUE(engine::approximately(e.root->get_transform().position(), where))
        << "the approach tween stops at death";
    // 3.9 s and 4.1 s after death lie on either side of the four seconds. The body is switched off
    // and not destroyed, so e.root can still be read.
    a.run_until(died_at + 4.1);
    EXPECT_FALSE(e.root->active_self());
  }
}

TEST(ShootingAI, TwoHeadShotsShowTwoLabelsEachGoneAfterItsOwnLifetime) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  e.ai->ShouldOnlyStrafe = true;
  e.ai->StrafePointRoot = &add_strafe_points(a, {{0, 0, 10}}, {true});
  auto& label = a.s.create_object("HeadShotLabel");
  label.add_component<engine::rect_layout>().set_anchored_position({0, -100});
  label.add_component<engine::text_label>().set_text("HEADSHOT");
  a.s.make_template(label);
  e.ai->PrefabInfo = &label;
  a.start();
  a.frames(3);

  // The labels are found as children of the canvas, which has no others here; the sizes below
  // count on that. The list is fetched anew at each call.
  auto labels = [&] { return a.canvas_obj->get_transform().children(); };
  const double first_at = a.now();
  e.ai->OnHeadShot();
  // Held by handle, since each label is destroyed at the end of its lifetime and the checks below
  // ask whether it is still there.
  auto first = engine::Ref<engine::transform>(labels().at(0));
  a.run_until(first_at + 0.5);
  e.ai->OnHeadShot();
  const double second_at = a.now();
  ASSERT_EQ(labels().size(), 2u);
  auto second = engine::Ref<engine::transform>(labels().at(1));
  // TextToDisplay follows the newest label; the first one runs on without it.
  EXPECT_EQ(e.ai->TextToDisplay.get(), second->object().get_component<engine::text_label>().get());
  a.run_until(second_at + 0.05);
  EXPECT_GE(first->local_position().y - second->local_position().y, 80) << "two at once do not overlap";
  EXPECT_EQ(e.ai->TextToDisplay->get_text(), "HEADSHOT") << "the wording comes from the template";

  // The first label is now 1.05 s old and has finished its rise but is not yet gone, while the
  // second is only about 0.55 s old. A clock shared by both would put them at the same height.
  a.run_until(first_at + 1.05);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->local_position().y, 0.2f, 1e-4);
  EXPECT_LT(second->local_position().y, 0.2f) << "each label rises on its own clock";
  a.run_until(first_at + 1.15);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  // The second label outlives the first by the half second between the two shots, so the canvas is
  // empty only now.
  a.run_until(second_at + 1.15);
  EXPECT_FALSE(second);
  EXPECT_TRUE(labels().empty());
  EXPECT_EQ(e.ai->MyHealth, 30) << "a head-shot label changes no health";
}

}  // namespace

namespace {

// A burst's bullet is only seen: it streaks past the player's head (never into it) on alternate
// sides, one per burst, and a burst that hurts tells the hit indicator where it came from.
TEST(ShootingAI, EachBurstLaunchesABulletPastThePlayersHeadAndAHurtingOneNamesItsShooter) {
  arena a;
  enemy e = add_enemy(a, {0, 0, 10});
  e.ai->ShouldOnlyStrafe = true;
  e.ai->StayTime = 0.5f;
  e.ai->StrafePointRoot = &add_strafe_points(a, {{0, 0, 10}}, {true});
  e.ai->TimeToActivateMuzzleFlash = 0.1f;
  // Every second burst hurts, so both kinds of burst launch bullets during the 2.5 s, and several
  // hits have been reported by the end.
  e.ai->PlayerHealthReduceChecks = 2;
  auto& prefab = a.s.create_object("EnemyBullet");
  prefab.add_component<trackshot::Bullet>().BulletSpeed = 50;
  a.s.make_template(prefab);
  e.ai->BulletPrefab = &prefab;
  auto& ring = a.s.create_object("HitDirection");
  auto& direction = ring.add_component<trackshot::HitDirection>();
  a.start();
  // Handles, not addresses: a spent bullet's place may be taken by the next.
  std::vector<engine::Ref<engine::game_object>> seen;
  std::vector<float> sides;
  while (a.now() < 2.5) {
    a.frames(1);
    for (const auto& b : a.s.find_components<trackshot::Bullet>()) {
      const auto known = [&](const engine::Ref<engine::game_object>& r) { return r.get() == &b->object(); };
      // Each bullet is measured only in the first frame it is seen, near the start of its flight;
      // later the player's head might already be behind it.
      if (std::any_of(seen.begin(), seen.end(), known)) continue;
      seen.emplace_back(b->object());
      const engine::transform& t = b->get_transform();
      const vec3 head = a.player_obj->get_transform().position() + vec3{0, 0.6f, 0};
      const vec3 along = -t.right();
      // The closest the flight comes to the head.
      const vec3 to_head = head - t.position();
      // Takes away the part of to_head that runs along the flight, which leaves the sideways
      // distance. With along (0, 0, -1) and to_head (0.5, 0, -9), the dot product is 9 and (0.5,
      // 0, 0) remains, so nearest is 0.5. This needs along to have length 1.
      const float nearest = engine::magnitude(to_head - along * glm::dot(to_head, along));
      EXPECT_GT(glm::dot(to_head, along), 0) << "the bullet flies away from the player";
      EXPECT_GT(nearest, 0.3f) << "the bullet flies into the player's eyes";
      EXPECT_LT(nearest, 1.0f) << "the bullet misses the player by far";
      // The sign of the cross product's y tells on which side the head is passed: the same example
      // gives -0.5, and a head at x = -0.5 gives +0.5.
      sides.push_back(glm::cross(along, to_head).y);
    }
  }
  ASSERT_GE(sides.size(), 4u);
  // A negative product means opposite signs, so two bullets in a row on the same side fail.
  for (std::size_t i = 1; i < sides.size(); ++i) EXPECT_LT(sides[i] * sides[i - 1], 0) << "burst " << i;
  // Pulse() is called by hand after the bursts; the strength it leads to can only be above zero if
  // a hit has told the indicator about a shooter.
  direction.Pulse();
  EXPECT_GT(direction.Strength(), 0) << "a hurting burst did not name its shooter";
}

}  // namespace
