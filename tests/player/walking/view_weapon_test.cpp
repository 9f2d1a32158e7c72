// The pistol in view: a shot kicks it back and up and it settles, a reload dips it and brings it
// back for the reload's length, walking sways it and standing does not, and after the player's
// death it is left to the death pose.

#include <gtest/gtest.h>

#include <algorithm>

#include "player/walking/ViewWeapon.hpp"
#include "player_world.hpp"

namespace {

using engine::vec3;
using player_test::last;
using player_test::plain;
using player_test::PlayerWorld;
using player_test::world_options;

const vec3 rest{0.07f, -0.13f, 0.42f};

float signed_degrees(float a) { return a > 180 ? a - 360 : a; }

struct weapon_world {
  std::unique_ptr<PlayerWorld> w;
  trackshot::ViewWeapon* weapon = nullptr;
  engine::transform* arms = nullptr;

  explicit weapon_world(world_options o = {}) {
    w = std::make_unique<PlayerWorld>(o);
    arms = &w->arms->get_transform();
    arms->set_local_position(rest);
    weapon = &w->arms->object().add_component<trackshot::ViewWeapon>();
    weapon->Runner = w->player;
    w->step();
  }
  [[nodiscard]] vec3 offset() const { return arms->local_position() - rest; }
  [[nodiscard]] float pitch() const { return signed_degrees(arms->local_euler_angles().x); }
};

TEST(ViewWeapon, AShotKicksTheWeaponBackAndUpAndItSettlesAgain) {
  weapon_world g;
  g.w->start_play();
  g.w->step();
  EXPECT_NEAR(engine::magnitude(g.offset()), 0, 1e-4f);
  g.w->player->Shoot();
  g.w->step();
  EXPECT_LT(g.offset().z, -0.04f) << "pushed back toward the eye";
  EXPECT_GT(g.offset().y, 0.01f);
  EXPECT_LT(g.pitch(), -6) << "the muzzle climbs";
  EXPECT_EQ(g.w->player->FpsCamera->local_euler_angles(), vec3(0)) << "the aim does not move";
  g.w->seconds(0.4f);
  EXPECT_NEAR(engine::magnitude(g.offset()), 0, 2e-3f);
  EXPECT_NEAR(g.pitch(), 0, 0.3f);
}

TEST(ViewWeapon, AReloadDipsTheWeaponAndBringsItBackOverTheReloadsLength) {
  weapon_world g;
  PlayerWorld& w = *g.w;
  w.start_play();
  w.gm->CurrentBullets = 1;
  w.player->Shoot();  // the last round
  w.step();
  w.player->Shoot();  // the spent magazine starts the reload
  ASSERT_TRUE(w.player->IsReload);
  w.seconds(w.player->ReloadTime / 2);
  EXPECT_LT(g.offset().y, -0.9f * g.weapon->ReloadDrop) << "half way through, at its lowest";
  EXPECT_GT(g.pitch(), 0.9f * g.weapon->ReloadPitch);
  EXPECT_NEAR(g.weapon->ReloadProgress(), 0.5f, 0.05f);
  ASSERT_TRUE(w.run_until([&] { return !w.player->IsReload; }, 2));
  w.step();
  EXPECT_NEAR(engine::magnitude(g.offset()), 0, 0.02f);
  EXPECT_LT(g.weapon->ReloadProgress(), 0);
}

TEST(ViewWeapon, WalkingSwaysTheWeaponAndStandingStillDoesNot) {
  {
    // One world at a time: the game manager is found through its instance.
    world_options o;
    o.track = {plain({0, 1, 3}), plain({0, 1, 30}), last({0, 1, 40})};
    weapon_world g(o);
    PlayerWorld& w = *g.w;
    w.start_play();
    w.seconds(0.5f);
    ASSERT_TRUE(w.player->IsWalking);
    float low = 1, high = -1;
    for (int i = 0; i < 60; ++i) {
      w.step();
      low = std::min(low, g.offset().x);
      high = std::max(high, g.offset().x);
    }
    EXPECT_GT(high - low, 0.015f) << "side to side with the steps";
  }
  weapon_world still;
  still.w->start_play();
  still.w->seconds(1.2f);
  EXPECT_NEAR(engine::magnitude(still.offset()), 0, 1e-4f);
}

TEST(ViewWeapon, AfterDeathTheArmsAreLeftToTheDeathPose) {
  weapon_world g;
  g.w->start_play();
  g.w->player->Shoot();
  g.w->step();
  g.w->player->UpdateHealthBar();
  g.w->step();
  const vec3 held{0.3f, -0.9f, 0.4f};
  g.arms->set_local_position(held);
  g.w->seconds(0.3f);
  EXPECT_EQ(g.arms->local_position(), held);
}

}  // namespace
