#include <gtest/gtest.h>

#include <vector>

#include "enemies/shooting/ShootingAI.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"
#include "player_world.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace {

using engine::vec3;
using player_test::PlayerWorld;
using player_test::world_options;

// An enemy standing in front of the player's camera (at height 1.7), with a body collider on its
// root and a head collider named as the rigs name it. It never notices the player.
engine::game_object& make_enemy(engine::scene& s, engine::game_object& level, vec3 at,
                                trackshot::ShootingAI** out) {
  auto& root = s.create_object("Enemy", &level);
  root.set_tag("Enemy");
  root.get_transform().set_position(at);
  root.add_component<engine::box_collider>().set_size({0.8f, 1.4f, 0.4f});
  auto& head = s.create_object("spine.006", &root);
  head.get_transform().set_local_position({0, 0.9f, 0});
  head.add_component<engine::box_collider>().set_size({0.3f, 0.3f, 0.3f});
  auto& move_point = s.create_object("MovePoint", &root);
  auto& flash = s.create_object("Flash", &root);
  auto& ai = root.add_component<trackshot::ShootingAI>();
  ai.MyHealth = 1000;
  ai.DistanceToCheckWithPlayer = 0;
  ai.MoveToPoint = &move_point.get_transform();
  ai.MuzzleFlash = &flash;
  auto& label = s.create_object("HeadShotLabel");
  label.add_component<engine::text_label>();
  s.make_template(label);
  ai.PrefabInfo = &label;
  *out = &ai;
  return root;
}

struct ShootingTest : ::testing::Test {
  std::unique_ptr<PlayerWorld> w;
  trackshot::ShootingAI* enemy = nullptr;
  engine::game_object* enemy_root = nullptr;

  void build(vec3 enemy_at) {
    // One world at a time: the game manager of a live world would keep its place as the first.
    w.reset();
    world_options o;
    o.enemies = 0;
    o.furnish = [&](engine::scene& s, engine::game_object& level) {
      s.create_object("Canvas").add_component<engine::canvas>();
      enemy_root = &make_enemy(s, level, enemy_at, &enemy);
    };
    w = std::make_unique<PlayerWorld>(o);
    w->start_play();
    w->step();  // the aim ray runs
  }
  [[nodiscard]] int shots_heard() const { return w->audio.play_count("shot"); }
  [[nodiscard]] int visible_images() const {
    int n = 0;
    for (auto* b : w->bullet_images) n += b->active_self();
    return n;
  }
};

TEST_F(ShootingTest, AHeldTriggerAlternatesSpendingAndPresentationWithOneHitPerShot) {
  build({0, 1.7f, 4});  // the body in the line of sight
  ASSERT_TRUE(w->player->hit.has_collider());
  struct Call {
    int bullets;   // CurrentBullets after the call
    float health;  // the enemy's health after the call
    int sounds;    // shot sounds so far
  };
  // The interval is 0.05 s and each call adds one 0.02 s step: spend, present, wait, spend ...
  // The first call at the enemy deals no damage: it only spends the first shot.
  const std::vector<Call> calls = {
      {5, 1000, 0}, {5, 1000, 1}, {5, 990, 1},  // shot 1
      {4, 990, 1},  {4, 990, 2},  {4, 980, 2},  // shot 2
      {3, 980, 2},  {3, 980, 3},  {3, 970, 3},  // shot 3
      {2, 970, 3},  {2, 970, 4},  {2, 960, 4},  // shot 4
      {1, 960, 4},  {1, 960, 5},  {1, 950, 5},  // shot 5
      {-1, 950, 6},                             // shot 6 spends the magazine, with its sound
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    w->player->Fire();
    SCOPED_TRACE(testing::Message() << "call " << i + 1);
    EXPECT_EQ(w->gm->CurrentBullets, calls[i].bullets);
    EXPECT_FLOAT_EQ(enemy->MyHealth, calls[i].health);
    EXPECT_EQ(shots_heard(), calls[i].sounds);
    EXPECT_EQ(w->cross_hair->get_color(), (engine::color{1, 0, 0, 1}));
  }
  // Spent images go in firing order: the first shot hid image 0, the sixth image 5.
  EXPECT_EQ(visible_images(), 0);
  EXPECT_FALSE(w->player->IsReload);
  EXPECT_TRUE(w->muzzle_flash->active_self());
}

TEST_F(ShootingTest, TheReloadStartsAfterTheSixthShotAndBringsTheImagesBackOneByOne) {
  build({0, 1.7f, 4});
  w->player->ReloadTime = 1;
  while (w->gm->CurrentBullets != -1) w->player->Fire();
  w->player->Fire();  // the call after the last shot starts the reload
  EXPECT_TRUE(w->player->IsReload);
  EXPECT_EQ(w->audio.play_count("reload"), 1);
  EXPECT_TRUE(w->arms->get_bool("Reload"));

  const float health = enemy->MyHealth;
  std::vector<int> shown;
  for (int frame = 1; frame <= 40; ++frame) {
    w->step();
    w->player->Fire();  // ignored during the reload
    if (frame % 5 == 0) shown.push_back(visible_images());
  }
  // Image k shows 0.1 x (k + 1) s after the start.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 6}));
  EXPECT_FLOAT_EQ(enemy->MyHealth, health);
  EXPECT_EQ(w->gm->CurrentBullets, -1);
  EXPECT_TRUE(w->player->IsReload);

  w->seconds(0.25f);
  EXPECT_FALSE(w->player->IsReload);
  EXPECT_EQ(w->gm->CurrentBullets, 6);
  EXPECT_EQ(w->gm->MaxBullets, 6);
  EXPECT_FALSE(w->arms->get_bool("Reload"));
  EXPECT_FALSE(w->muzzle_flash->active_self());
}

TEST_F(ShootingTest, HeadAndBodyHitsTakeTheirOwnDamage) {
  struct Case {
    const char* where;
    float height;  // of the enemy's root; the camera looks at 1.7
    float damage;
    bool label;
  };
  for (const Case& c : {Case{"body", 1.7f, 10, false}, Case{"head", 0.8f, 100, true}}) {
    SCOPED_TRACE(c.where);
    build({0, c.height, 4});
    ASSERT_TRUE(w->player->hit.has_collider());
    EXPECT_EQ(w->player->hit.collider->object().name() == "spine.006", c.label);
    const std::size_t before = w->scene->object_count();
    for (int i = 0; i < 3; ++i) w->player->Fire();
    EXPECT_FLOAT_EQ(enemy->MyHealth, 1000 - c.damage);
    // A hit spawns the blood effect, and a head hit also the label under the canvas.
    EXPECT_EQ(w->scene->object_count() - before, c.label ? 3u : 2u) << "tracer, blood, label";
  }
}

TEST_F(ShootingTest, AKilledEnemyReleasesTheCountThroughItsOwnDeath) {
  build({0, 0.8f, 4});
  enemy->MyHealth = 100;
  for (int i = 0; i < 3; ++i) w->player->Fire();
  w->step();
  EXPECT_EQ(enemy_root->tag(), "Untagged");
  EXPECT_EQ(w->gm->AllEnemies, 0);
}

TEST_F(ShootingTest, AimingAtNothingOrAtTheBareGroundSpendsNothing) {
  build({0, 1.7f, 4});
  // A parentless object: the aim presentation resets and no shot is spent.
  enemy_root->get_transform().set_position({50, 0, 0});
  auto& ground = w->scene->create_object("Slab");
  ground.get_transform().set_position({0, 1.7f, 6});
  ground.add_component<engine::box_collider>().set_size({4, 0.5f, 1});
  w->muzzle_flash->set_active(true);
  w->arms->set_bool("Shoot", true);
  w->step();
  ASSERT_TRUE(w->player->hit.has_collider());
  w->player->Fire();
  EXPECT_EQ(w->gm->CurrentBullets, 6);
  EXPECT_FALSE(w->muzzle_flash->active_self());
  EXPECT_EQ(w->cross_hair->get_color(), (engine::color{1, 1, 1, 1}));
  EXPECT_FALSE(w->arms->get_bool("Shoot"));
  EXPECT_TRUE(w->arms->get_bool("Idle"));

  ground.set_active(false);
  w->step();
  EXPECT_FALSE(w->player->hit.has_collider());
  w->cross_hair->set_color({1, 0, 0, 1});
  w->player->Fire();
  EXPECT_EQ(w->cross_hair->get_color(), (engine::color{1, 1, 1, 1}));
  EXPECT_EQ(w->gm->CurrentBullets, 6);
}

TEST_F(ShootingTest, AWallPieceBlowsTheWallOnTheDamagingCallAndABlownWallIgnoresShots) {
  build({50, 1.7f, 4});
  auto& wall = w->scene->create_object("Wall");
  auto& wall_script = wall.add_component<trackshot::DestroyWall>();
  auto& piece = w->scene->create_object("Brick", &wall);
  piece.get_transform().set_position({0, 1.7f, 5});
  piece.add_component<engine::box_collider>().set_size({2, 2, 0.3f});
  piece.add_component<engine::rigid_body>().set_is_kinematic(true);
  w->step();
  ASSERT_TRUE(w->player->hit.has_collider());

  w->player->Fire();  // spends shot 1
  w->player->Fire();  // presentation
  EXPECT_FALSE(wall_script.IsBoom);
  w->player->Fire();
  EXPECT_TRUE(wall_script.IsBoom);
  EXPECT_EQ(w->gm->CurrentBullets, 5);

  // Blown: firing at it does nothing at all; the cross-hair stays red from before.
  for (int i = 0; i < 6; ++i) w->player->Fire();
  EXPECT_EQ(w->gm->CurrentBullets, 5);
  EXPECT_EQ(w->cross_hair->get_color(), (engine::color{1, 0, 0, 1}));
}

TEST_F(ShootingTest, AutoFireIsPacedByTheFireRateAndStopsAtAnEmptyMagazine) {
  build({0, 1.7f, 4});
  w->player->WeaponFireRate = 10;  // one Fire every 0.1 s: every fifth step
  w->player->shootnow = true;
  w->step(60);
  // Eleven or twelve Fire calls in 1.2 s; a shot spends on every third: 1, 4, 7, 10.
  EXPECT_EQ(w->gm->CurrentBullets, 2);
}

}  // namespace
