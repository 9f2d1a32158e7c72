// The mounted gun against the helicopter: the view it takes over, hold-to-fire at its rate, what
// a hit does, the fires as the health falls, the fall and the crash, and how the countdown and
// the end of the track decide the level.

#include <gtest/gtest.h>

#include <vector>

#include "modes/gunner/GunSwivel.hpp"
#include "modes/gunner/gunner_world.hpp"
#include "platform/scene/transform.hpp"

namespace {

using engine::vec3;
using gunner_test::settings;
using gunner_test::world;

// Each test fills in a settings record, builds a gunner_world from it, starts it and steps frames,
// then reads the gun, helicopter, crash and HUD objects. Shots lower the helicopter's Health,
// which drives the fires and the health bar; at 0 the flight and the route stop and the crash
// behaviour takes over the fall. The level is then decided by the crash, the countdown or the end
// of the track, whichever comes first. start(false) leaves play unstarted, so a test can check
// that nothing runs before IsGameStarted is set.
TEST(AkShooting, TheLevelComingUpHandsTheViewToTheGunAndShowsTheGunnerHud) {
  world w;
  w.start(false);
  EXPECT_FALSE(w.own_camera->enabled());
  EXPECT_FALSE(w.own_ears->enabled());
  EXPECT_EQ(w.look->FpsCamera.get(), &w.gun_camera->get_transform())
      << "the touch look tilts the gun camera";
  EXPECT_TRUE(w.heli_bar->object().active_self());
  EXPECT_TRUE(w.strip->active_self());
  EXPECT_EQ(trackshot::AkShooting::instance.get(), w.gun);
}

TEST(AkShooting, TheMarkerReachesTheFlagAtAnEvenPaceOnceThePlayerStarts) {
  settings k;
  k.countdown = 4;
  world w(k);
  w.start(false);
  // Ten seconds is more than twice the countdown, so a clock that ran in the menu would have ended
  // and failed the level.
  w.run_for(10);
  EXPECT_FLOAT_EQ(w.marker->get_transform().local_position().x, -200)
      << "the menu's time is not the player's";
  EXPECT_FALSE(w.failed->active_self());
  w.gm->IsGameStarted = true;
  // The marker runs from -200 to 200 in 4 s, or 100 units a second, so the tolerance of 5 allows
  // for 0.05 s.
  w.run_for(2.02);
  EXPECT_NEAR(w.marker->get_transform().local_position().x, 0, 5) << "half the time, half the way";
  // This is 4.02 s in all, slightly past the end, yet the marker rests at exactly 200 and does not
  // overshoot.
  w.run_for(2);
  EXPECT_FLOAT_EQ(w.marker->get_transform().local_position().x, 200);
}

TEST(AkShooting, HoldingFireShootsAtTheWeaponsRateAndReleasingStopsAtOnce) {
  settings k;
  // With 1 damage a hit and plenty of health, the health lost equals the number of shots that hit.
  k.health = 1000;
  k.damage = 1;
  k.fire_rate = 10;
  world w(k);
  w.start();
  w.s.dispatch([&] { w.gun->StartShoot(); });
  w.run_for(1.0);
  const float shots = 1000 - w.heli->Health;
  // Ten a second gives ten shots, or eleven when the one fired at the press and the one at the end
  // of the second both fall inside it.
  EXPECT_GE(shots, 10);
  EXPECT_LE(shots, 11);
  EXPECT_NE(w.recoil->rotational_offset(), vec3(0)) << "every shot kicks the gun";
  w.s.dispatch([&] { w.gun->StopShoot(); });
  const float at_release = w.heli->Health;
  w.run_for(1.0);
  EXPECT_FLOAT_EQ(w.heli->Health, at_release);
  EXPECT_FALSE(w.muzzle_flash->active_self());
}

TEST(AkShooting, TheMuzzleFlashGoesOutFiftyMillisecondsAfterTheShot) {
  world w;
  w.start();
  w.s.dispatch([&] { w.gun->StartShoot(); });
  w.frames(1);
  w.s.dispatch([&] { w.gun->StopShoot(); });
  EXPECT_TRUE(w.muzzle_flash->active_self());
  w.frames(1);
  EXPECT_TRUE(w.muzzle_flash->active_self()) << "0.05 s have not passed";
  // Three frames have now passed since the shot, against one at the check before.
  w.frames(2);
  EXPECT_FALSE(w.muzzle_flash->active_self());
}

TEST(AkShooting, AHoldCutOffByAResultPanelDoesNotGoOnFiring) {
  settings k;
  k.damage = 1;
  world w(k);
  w.start();
  w.s.dispatch([&] { w.gun->StartShoot(); });
  w.frames(3);
  // The play HUD goes away as it does under a result panel, and StopShoot is never called, so the
  // gun has to end the hold by itself.
  w.gm->GamePlayUI->set_active(false);
  const float health = w.heli->Health;
  w.run_for(1);
  EXPECT_FLOAT_EQ(w.heli->Health, health);
  EXPECT_FALSE(w.gun->firing());
}

TEST(AkShooting, HitsOnAnythingButTheHelicopterDoNothing) {
  world w;
  auto& wall = w.game.object("Wall", w.level);
  wall.get_transform().set_position({0, 5, 10});
  wall.add_component<engine::box_collider>().set_size({4, 4, 1});
  w.start();
  w.shoot(3);
  EXPECT_TRUE(w.gun->last_hit().has_collider());
  EXPECT_FLOAT_EQ(w.heli->Health, 100);
  wall.set_active(false);
  // The aim goes 20 units above the helicopter; the empty hit that follows also shows that a miss
  // replaces the wall as the last hit.
  w.aim_at({0, 40, 60});
  w.shoot(3);
  EXPECT_FALSE(w.gun->last_hit().has_collider()) << "empty sky";
  EXPECT_FLOAT_EQ(w.heli->Health, 100);
}

TEST(HelicopterController, FiresBreakOutBelowTheirThresholdsAndStayOn) {
  world w;
  w.start();
  struct row {
    float health;
    bool left, right, centre;
  };
  // The rows step across 60, 40 and 20, and a fire starts only strictly below its threshold: none
  // at 60, the left one at 59.5. Their order matters, since the last row puts the health back to
  // 100 and expects the fires lit by earlier rows to stay on.
  const std::vector<row> rows{{60, false, false, false}, {59.5f, true, false, false},
                              {40, true, false, false},  {39, true, true, false},
                              {20, true, true, false},   {19, true, true, true},
                              {100, true, true, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.health);
    w.heli->Health = r.health;
    w.frames(1);
    EXPECT_EQ(w.left_fire->active_self(), r.left);
    EXPECT_EQ(w.right_fire->active_self(), r.right);
    EXPECT_EQ(w.centre_fire->active_self(), r.centre);
  }
}

TEST(HelicopterController, TheHealthBarFollowsTheHealth) {
  world w;
  w.heli_bar->set_value(100);
  w.start();
  w.shoot(5);
  // Five hits of 10 leave the health at 50, but the bar glides there: after half a second it is
  // still between the two values, and it settles only later.
  w.run_for(0.5);
  EXPECT_LT(w.heli_bar->value(), 100);
  EXPECT_GT(w.heli_bar->value(), 50);
  w.run_for(4);
  EXPECT_NEAR(w.heli_bar->value(), 50, 0.5f);
}

TEST(HelicopterController, TenHitsOfTenBringItDownAndLaterHitsChangeNothingElse) {
  settings k;
  k.track = {{0, 20, 200}, {50, 20, 200}};
  k.route_speed = 3;
  k.crash_point = {0, 0, 100};
  world w(k);
  w.start();
  // The helicopter is moving along its track, so the gun is aimed afresh before each burst.
  w.aim_at(w.heli_position());
  // Nine hits of 10 leave 10, the last state in which it must still be flying.
  w.shoot(9);
  w.frames(1);
  EXPECT_FLOAT_EQ(w.heli->Health, 10);
  EXPECT_FALSE(w.crash->IsDead);
  w.aim_at(w.heli_position());
  w.shoot(1);
  w.frames(1);
  EXPECT_FLOAT_EQ(w.heli->Health, 0);
  EXPECT_TRUE(w.crash->IsDead);
  EXPECT_FLOAT_EQ(w.heli->MoveSpeed, 0);
  EXPECT_FLOAT_EQ(w.mover->speed, 0);
  EXPECT_FALSE(w.gun_flash->active_self()) << "a falling helicopter fires no more";

  const int track = w.heli->current_track();
  const vec3 route_at = w.route->get_transform().position();
  w.aim_at(w.heli_position());
  w.shoot(4);
  w.run_for(0.5);
  // Health is not held at 0: four more hits of 10 take it to -40, and the crash must not start
  // over because of it.
  EXPECT_FLOAT_EQ(w.heli->Health, -40);
  EXPECT_TRUE(w.crash->IsDead);
  EXPECT_FALSE(w.crash->ExplodeNow) << "it is still falling";
  EXPECT_EQ(w.heli->current_track(), track);
  EXPECT_EQ(w.route->get_transform().position(), route_at) << "the route stops with the helicopter";
  EXPECT_FALSE(w.failed->active_self());
  EXPECT_FALSE(w.finished->active_self());
}

TEST(HelicopterController, ItFliesItsTrackFlashingItsGunsAndFacingAwayFromTheWaypoint) {
  settings k;
  k.track = {{30, 20, 60}, {30, 20, 100}, {0, 20, 200}};
  world w(k);
  w.start();
  bool flashed = false;
  // The gun flash blinks, so it is sampled on every frame; one look at the end could fall in a
  // dark moment.
  for (int i = 0; i < 60; ++i) {
    w.frames(1);
    flashed = flashed || w.gun_flash->active_self();
  }
  EXPECT_TRUE(flashed);
  EXPECT_NEAR(w.heli_position().x, 10, 0.5f) << "ten units a second toward the first waypoint";
  const vec3 facing = w.heli_root->get_transform().forward();
  EXPECT_LT(facing.x, -0.99f) << "its +z points away from where it flies";
  // After 3.1 s it has flown about 31 units, past the 30 to the first waypoint, so it heads for
  // the second.
  w.run_for(2.1);
  EXPECT_EQ(w.heli->current_track(), 1);
}

TEST(HelicopterController, ItWaitsForPlayBeforeFlying) {
  settings k;
  k.track = {{30, 20, 60}};
  world w(k);
  w.start(false);
  w.run_for(2);
  EXPECT_EQ(w.heli_position(), gunner_test::heli_start);
  EXPECT_FALSE(w.gun_flash->active_self());
}

TEST(HelicopterController, ReachingTheEndOfTheTrackLosesTheLevelAndItStaysPut) {
  settings k;
  k.track = {{10, 20, 60}, {10, 20, 70}};
  world w(k);
  w.start();
  // The two legs are 10 units each, 2 s at ten units a second, which leaves 0.4 s to spare.
  w.run_for(2.4);
  EXPECT_TRUE(w.heli->escaped());
  EXPECT_TRUE(w.failed->active_self());
  const vec3 held = w.heli_position();
  const engine::quat pose = w.heli_root->get_transform().rotation();
  w.run_for(1);
  EXPECT_EQ(w.heli_position(), held);
  EXPECT_EQ(w.heli_root->get_transform().rotation(), pose);
  EXPECT_FALSE(w.gun_flash->active_self());
}

TEST(RotaryWingCrashBehaviour, ItSpinsDownToTheCrashPointThenCountsTheKillOnceAndExplodes) {
  settings k;
  // The crash point lies straight below the start, 20 units down, so at 10 units a second the fall
  // takes 2 s.
  k.crash_point = {0, 0, 60};
  k.fall_speed = 10;
  world w(k);
  w.start();
  // The count is set to 1 so that this kill brings it to 0, and a second count would show as -1.
  w.player_script->EnemiesCount = 1;
  // The rotor sound is started by hand; otherwise finding it silent after the crash would prove
  // nothing.
  w.fan->play();
  w.heli->Health = 0;
  w.frames(2);
  const float yaw = w.heli_root->get_transform().euler_angles().y;
  EXPECT_GT(yaw, 0);
  w.run_for(1);
  // The two frames stepped before the yaw check are part of the fall, so they are added to the
  // second.
  EXPECT_NEAR(w.heli_position().y, 20 - 10 * (1 + 2 * gunner_test::frame_dt), 0.2f);
  EXPECT_TRUE(w.heli_root->compare_tag("Enemy"));
  w.run_for(1.2);
  EXPECT_TRUE(w.crash->counted());
  EXPECT_TRUE(w.crash->ExplodeNow);
  EXPECT_EQ(w.player_script->EnemiesCount, 0);
  EXPECT_FALSE(w.heli_root->compare_tag("Enemy"));
  EXPECT_TRUE(w.gm->CheckLevelCompletion) << "the helicopter was the last enemy";
  EXPECT_FALSE(w.fan->is_playing());
  EXPECT_TRUE(w.fall->is_playing());
  EXPECT_FALSE(w.heli_root->active_self());
  EXPECT_TRUE(w.boom->active_in_hierarchy()) << "the explosion stays in the world";
  // The helicopter's root is inactive by now, and the explosion would be hidden with it if it were
  // still a child.
  EXPECT_EQ(w.boom->get_transform().parent(), nullptr);
  w.run_for(0.3);
  EXPECT_FALSE(w.debris->is_kinematic());
  EXPECT_GT(w.debris->get_transform().position().x, 1.5f) << "the piece is thrown outward";
  EXPECT_EQ(w.player_script->EnemiesCount, 0);
}

TEST(RotaryWingCrashBehaviour, TheRandomVariantOnlyPlaysTheCrashSoundOnArrival) {
  world w;
  w.start();
  w.crash->RandomCrashPoint = true;
  w.heli->Health = 0;
  // The way to the origin is longer than a plain drop: 20 down and 60 across make about 63 units.
  w.run_for(7);
  EXPECT_LT(engine::magnitude(w.heli_position()), 0.01f)
      << "its point was never chosen: the origin";
  EXPECT_TRUE(w.fall->is_playing());
  EXPECT_FALSE(w.crash->ExplodeNow);
  EXPECT_FALSE(w.crash->counted());
  EXPECT_TRUE(w.heli_root->compare_tag("Enemy"));
}

TEST(Countdown, EndingWhileTheHelicopterFallsWinsAndEndingWhileItFliesLoses) {
  struct row {
    const char* name;
    bool shot_down;
    bool won;
  };
  for (const row& r : std::vector<row>{{"falling", true, true}, {"flying", false, false}}) {
    SCOPED_TRACE(r.name);
    settings k;
    k.countdown = 2;
    // At one unit a second it sinks only about a unit before the clock ends, so the countdown
    // decides the level and not the crash.
    k.fall_speed = 1;
    world w(k);
    w.start();
    w.run_for(1);
    if (r.shot_down) w.heli->Health = 0;
    // The two runs make 2.05 s, just past the countdown of 2.
    w.run_for(1.05);
    EXPECT_EQ(w.gm->CheckLevelCompletion, r.won);
    EXPECT_EQ(w.failed->active_self(), !r.won);
    EXPECT_FALSE(w.crash->counted()) << "still in the air";
    w.run_for(1);
    EXPECT_EQ(w.finished->active_self(), r.won);
  }
}

TEST(Move, ItCarriesItsObjectForwardWhileTheHelicopterLives) {
  settings k;
  k.route_speed = 3;
  world w(k);
  // A quarter turn about y points the route's forward along +x, so a mover that used the world's z
  // axis would fail the check on x.
  w.route->get_transform().set_euler_angles({0, 90, 0});
  w.start(false);
  w.run_for(1);
  EXPECT_EQ(w.route->get_transform().position(), vec3(0)) << "not before play";
  w.gm->IsGameStarted = true;
  w.run_for(1);
  EXPECT_NEAR(w.route->get_transform().position().x, 3, 0.06f);
  w.heli->Health = 0;
  // One frame lets the helicopter's end reach the mover before the resting place is recorded.
  w.frames(1);
  const vec3 stopped = w.route->get_transform().position();
  w.run_for(1);
  EXPECT_EQ(w.route->get_transform().position(), stopped);
}

}  // namespace

namespace {

TEST(GunSwivel, TheGunTakesTheGunnersHeadingButNotItsTilt) {
  world w;
  auto& mount = w.game.object("Mount", w.level);
  auto& swivel = mount.add_component<trackshot::GunSwivel>();
  swivel.Gunner = &w.player->get_transform();
  w.player->get_transform().set_euler_angles({0, 30, 0});
  w.start();
  EXPECT_NEAR(mount.get_transform().euler_angles().y, 30, 0.01f);
  w.player->get_transform().set_euler_angles({20, -45, 0});
  w.run_for(0.1);
  const vec3 e = mount.get_transform().euler_angles();
  // Euler angles are read back from 0 to 360, so a heading of -45 comes out as 315, while the
  // gunner's tilt of 20 must not appear in x.
  EXPECT_NEAR(e.y, 315, 0.01f);
  EXPECT_NEAR(e.x, 0, 0.01f);
}

}  // namespace
