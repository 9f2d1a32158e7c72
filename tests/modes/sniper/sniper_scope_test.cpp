// The sniper rifle: the magazine and the reserve down to the loss, the scope's zoom and its
// overlay, the muzzle flash at the hip only, and what a bullet does to what it strikes.

#include <gtest/gtest.h>

#include <vector>

#include "modes/sniper/scope_world.hpp"

namespace {

using engine::vec3;
using scope_test::world;

// On the top face of the ground, straight ahead of the rifle, so a shot here spends a bullet
// without striking a target.
constexpr vec3 ground_point{0, 0, 8};

TEST(SniperScope, TheMagazineStartsFullWhateverTheSceneSet) {
  world w;
  EXPECT_EQ(w.gm->CurrentBullets, 6);
  w.start();
  EXPECT_EQ(w.gm->CurrentBullets, 3);
  EXPECT_EQ(w.scope->instance.get(), w.scope);
}

TEST(SniperScope, MagazinesComeFromTheReserveUntilBothAreEmptyAndTheLevelIsLost) {
  world w(6);
  // Far off the line of fire, so an enemy is still alive when the bullets run out and the level is
  // there to be lost.
  w.add_target({40, 0, 100});
  w.aim_at(ground_point);
  w.start();
  struct state {
    int magazine, reserve;
  };
  // The first magazine is not taken from the reserve: three bullets are fired and the reserve
  // still reads 6. It drops when a reload finishes.
  const std::vector<state> after_presses{{2, 6}, {1, 6}, {0, 6}};
  for (const state& expected : after_presses) {
    w.press();
    EXPECT_EQ(w.gm->CurrentBullets, expected.magazine);
    EXPECT_EQ(w.gm->MaxBullets, expected.reserve);
  }
  EXPECT_TRUE(w.scope->reloading());
  w.press();
  EXPECT_EQ(w.gm->CurrentBullets, 0) << "a press while reloading does nothing";
  // The reload began with the third press. That press and the ignored one each ran 0.15 s, so 1.8
  // s have passed by the end of this wait, more than the 1.5 s of ReloadTime.
  w.run_for(1.5);
  EXPECT_EQ(w.gm->CurrentBullets, 3);
  EXPECT_EQ(w.gm->MaxBullets, 3);
  for (int i = 0; i < 3; ++i) w.press();
  w.run_for(1.6);
  EXPECT_EQ(w.gm->CurrentBullets, 3);
  EXPECT_EQ(w.gm->MaxBullets, 0);
  // Nothing is left to reload from now, but the loss waits for the last loaded bullet: two presses
  // leave one, and the third ends the level.
  w.press();
  w.press();
  EXPECT_FALSE(w.failed->active_self());
  w.press();
  EXPECT_EQ(w.gm->CurrentBullets, 0);
  EXPECT_TRUE(w.failed->active_self()) << "magazine and reserve are both empty";
  EXPECT_FALSE(w.scope->reloading());
}

// With a reserve of 4 the first reload takes 3 and leaves 1, and the second takes that 1, so the
// magazine holds a single bullet over an empty reserve.
TEST(SniperScope, AReserveThatIsNotWholeMagazinesGivesItsLastBulletsAndStillRunsOut) {
  world w(4);
  w.add_target({40, 0, 100});
  w.aim_at(ground_point);
  w.start();
  for (int i = 0; i < 3; ++i) w.press();
  w.run_for(1.6);
  for (int i = 0; i < 3; ++i) w.press();
  w.run_for(1.6);
  EXPECT_EQ(w.gm->CurrentBullets, 1);
  EXPECT_EQ(w.gm->MaxBullets, 0);
  w.press();
  EXPECT_TRUE(w.failed->active_self());
}

TEST(SniperScope, PressesInsideOneShotWindowSpendOneBullet) {
  world w;
  w.aim_at(ground_point);
  w.start();
  // Dispatched directly because press() would wait out the shot window. Two frames are about 0.033
  // s, so the second call falls inside it and one bullet of three is spent.
  w.s.dispatch([&] { w.scope->Shoot(); });
  w.frames(2);
  w.s.dispatch([&] { w.scope->Shoot(); });
  w.run_for(0.2);
  EXPECT_EQ(w.gm->CurrentBullets, 2);
}

TEST(SniperScope, TheMuzzleFlashShowsAtTheHipForItsTimeAndNeverThroughTheScope) {
  world w;
  w.aim_at(ground_point);
  w.start();
  w.s.dispatch([&] { w.scope->Shoot(); });
  // Five frames, about 0.083 s, are still within the flash time of 0.1 s; the three frames of the
  // next wait bring it to about 0.133 s, past the end.
  w.run_for(0.08);
  EXPECT_TRUE(w.flash->active_self());
  w.run_for(0.05);
  EXPECT_FALSE(w.flash->active_self());

  w.s.dispatch([&] { w.scope->Scope(); });
  // Lets the zoom finish first. The two frames after the shot are well inside the flash time, so a
  // flash lit through the scope would still be showing at the check.
  w.run_for(0.5);
  w.s.dispatch([&] { w.scope->Shoot(); });
  w.frames(2);
  EXPECT_FALSE(w.flash->active_self());
}

TEST(SniperScope, TheScopeZoomsAfterItsDelayAndHidesTheArmsUnderTheOverlay) {
  world w;
  w.start();
  w.s.dispatch([&] { w.scope->Scope(); });
  EXPECT_TRUE(w.scope->IsAim);
  EXPECT_FALSE(w.crosshair->active_self());
  EXPECT_TRUE(w.scope->Anim->get_bool("Aim"));
  // Aim flag, cross-hair and animator change within the call, but the zoom comes later: not yet at
  // 0.3 s, done by 0.45 s.
  w.run_for(0.3);
  EXPECT_FLOAT_EQ(w.camera->field_of_view, 60) << "the scope is still going up";
  EXPECT_FALSE(w.overlay->active_self());
  w.run_for(0.15);
  EXPECT_FLOAT_EQ(w.camera->field_of_view, 20);
  EXPECT_TRUE(w.overlay->active_self());
  EXPECT_FALSE(w.arms->enabled());

  // Scope() is a toggle. No frame runs before the checks below, so zooming out has to take effect
  // at once, unlike zooming in.
  w.s.dispatch([&] { w.scope->Scope(); });
  EXPECT_FALSE(w.scope->IsAim);
  EXPECT_FLOAT_EQ(w.camera->field_of_view, 60);
  EXPECT_FALSE(w.overlay->active_self());
  EXPECT_TRUE(w.arms->enabled());
  EXPECT_TRUE(w.crosshair->active_self());
}

TEST(SniperScope, ZoomingOutWhileTheScopeGoesUpCancelsTheZoom) {
  world w;
  w.start();
  w.s.dispatch([&] { w.scope->Scope(); });
  w.run_for(0.2);
  w.s.dispatch([&] { w.scope->Scope(); });
  // Brings the total to 0.7 s, past the moment the first call would have zoomed, so a zoom left
  // pending would show up here.
  w.run_for(0.5);
  EXPECT_FLOAT_EQ(w.camera->field_of_view, 60);
  EXPECT_FALSE(w.overlay->active_self());
}

TEST(SniperScope, TheLastBulletOfAMagazineZoomsOutAndLocksTheScopeButtonUntilTheReload) {
  world w;
  w.aim_at(ground_point);
  w.start();
  w.s.dispatch([&] { w.scope->Scope(); });
  w.run_for(0.5);
  w.press();
  w.press();
  EXPECT_TRUE(w.scope->IsAim);
  w.press();
  EXPECT_FALSE(w.scope->IsAim);
  EXPECT_FLOAT_EQ(w.camera->field_of_view, 60);
  EXPECT_FALSE(w.scope_button->interactable());
  // Added to the 0.15 s of the last press this makes 1.55 s, just past the reload.
  w.run_for(1.4);
  EXPECT_TRUE(w.scope_button->interactable());
}

TEST(SniperScope, EveryShotKicksTheRifle) {
  world w;
  w.aim_at(ground_point);
  w.start();
  w.s.dispatch([&] { w.scope->Shoot(); });
  // Read before any frame runs, so the offset is the kick as the shot applied it.
  EXPECT_FLOAT_EQ(w.recoil->rotational_offset().x, -10) << "the hip kick, also through the scope";
}

TEST(SniperScope, ABulletKillsWhatItStrikesOnTheSpotUnlessItStrikesTheGun) {
  struct row {
    const char* name;
    vec3 aim;
    bool kills;
  };
  // The aims are the centres of the boxes that add_target() places for a target standing at z =
  // 30.
  for (const row& r : std::vector<row>{{"chest", {0, 1.4f, 30}, true},
                                       {"legs", {0, 0.5f, 30}, true},
                                       {"rifle held out", {0.45f, 1.3f, 29.4f}, false}}) {
    SCOPED_TRACE(r.name);
    world w;
    auto t = w.add_target({0, 0, 30});
    // A second enemy that is never shot at, so a kill takes the count from 2 to 1 and does not
    // finish the level.
    w.add_target({10, 0, 30});
    w.aim_at(r.aim);
    w.start();
    EXPECT_EQ(w.gm->AllEnemies, 2);
    w.press();
    EXPECT_EQ(t.root->compare_tag("Untagged"), r.kills);
    EXPECT_EQ(w.gm->AllEnemies, r.kills ? 1 : 2);
    EXPECT_EQ(t.shooter->IsDied, r.kills);
    EXPECT_EQ(t.anim->enabled(), !r.kills) << "the first child's animator when the root has none";
    EXPECT_EQ(t.chest->is_kinematic(), !r.kills);
    EXPECT_EQ(t.legs->is_kinematic(), !r.kills);
    if (!r.kills) continue;
    const float chest_y = t.chest->get_transform().position().y;
    w.run_for(1);
    EXPECT_LT(t.chest->get_transform().position().y, chest_y - 0.3f) << "the body falls as a ragdoll";
  }
}

TEST(SniperScope, TheStruckPartIsPushedAlongTheBullet) {
  world w;
  auto t = w.add_target({0, 0, 30});
  w.aim_at({0, 1.4f, 30});
  w.start();
  w.press();
  // The chest started at z = 30 and has had at most the nine frames of press() to move more than
  // 0.2 along the shot.
  EXPECT_GT(t.chest->get_transform().position().z, 30.2f);
}

TEST(SniperScope, ADeadBodyTakesNoSecondKillAndTheLastKillWinsTheLevel) {
  // No reserve, so the three loaded bullets are all there is: one for the kill and two to empty
  // the magazine, which would lose a level with an enemy left.
  world w(0);
  auto t = w.add_target({0, 0, 30});
  w.aim_at({0, 1.4f, 30});
  w.start();
  w.press();
  EXPECT_TRUE(w.gm->CheckLevelCompletion) << "the recount found no enemy left";
  // The body has been pushed and is falling, so the aim has to follow the chest to where it is
  // now.
  w.aim_at(t.chest->get_transform().position());
  w.press();
  w.press();
  EXPECT_EQ(w.gm->CurrentBullets, 0);
  EXPECT_FALSE(w.failed->active_self()) << "a won level is not lost by the spent magazine";
  w.run_for(1.2);
  EXPECT_TRUE(w.finished->active_self());
}

TEST(SniperScope, ABulletOnAnExplosiveSetsItOff) {
  world w;
  auto e = w.add_explosive({2, 0.5f, 20});
  w.aim_at({2, 0.5f, 20});
  w.start();
  w.press();
  EXPECT_FALSE(e.mesh->enabled());
  EXPECT_FALSE(e.collider->enabled());
  EXPECT_TRUE(e.blast->active_self());
}

}  // namespace

namespace {

// The line of fire starts at y 1.7 and is at 1.5 on the drum at z 20, so it reaches z 40 at y 1.3.
// The lookout's chest there spans 1.1 to 1.9, so a second strike along the same line, once the
// drum's collider is off, would hit it.
TEST(SniperScope, OneBulletStrikesOnceEvenThroughADrumItBlowsAway) {
  world w;
  auto e = w.add_explosive({0, 1.5f, 20});
  auto behind = w.add_target({0, 0.1f, 40});
  w.aim_at({0, 1.5f, 20});
  w.start();
  w.press();
  EXPECT_TRUE(e.blast->active_self());
  EXPECT_TRUE(behind.root->compare_tag("Enemy")) << "the lookout behind the drum was not struck";
}

}  // namespace
