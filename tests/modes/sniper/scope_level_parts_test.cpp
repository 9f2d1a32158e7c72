// The parts a scope level adds around the rifle: the blast of a drum that the rifle sets off,
// the ammunition readout, and the look pad that only turns the view.

#include <gtest/gtest.h>

#include <vector>

#include "enemies/bodyguard/BodyGuard.hpp"
#include "modes/sniper/AmmoCounter.hpp"
#include "modes/sniper/BlastKill.hpp"
#include "modes/sniper/scope_world.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/PlayerScript.hpp"

namespace {

using engine::vec3;
using scope_test::world;

// The zone is a sphere of radius 3 around the drum. The near targets stand about 1.5 and 1.8 from
// its centre on the ground plane, the far one 12, so two of the three must fall.
TEST(BlastKill, EveryEnemyTheBlastReachesIsKilledAndThrownTheRestStand) {
  world w;
  auto near_a = w.add_target({-1.5f, 0, 20});
  auto near_b = w.add_target({1.5f, 0, 21});
  auto far = w.add_target({12, 0, 20});
  auto e = w.add_explosive({0, 0.6f, 20});
  auto& zone = *e.blast;
  // Kinematic, so the zone stays at the drum; as a trigger, its sphere overlaps bodies without
  // pushing them.
  zone.add_component<engine::rigid_body>().set_is_kinematic(true);
  auto& sphere = zone.add_component<engine::sphere_collider>();
  sphere.set_is_trigger(true);
  sphere.set_radius(3);
  zone.add_component<trackshot::BlastKill>();
  w.aim_at({0, 0.6f, 20});
  w.start();
  EXPECT_EQ(w.gm->AllEnemies, 3);
  w.press();
  EXPECT_EQ(w.gm->AllEnemies, 1);
  for (const auto* t : {&near_a, &near_b}) {
    EXPECT_TRUE(t->root->compare_tag("Untagged"));
    EXPECT_TRUE(t->shooter->IsDied);
    // A chest that is no longer kinematic is moved by physics, which is what lets the blast throw
    // it.
    EXPECT_FALSE(t->chest->is_kinematic());
  }
  // The two stood at -1.5 and 1.5, so passing 1.6 on their own sides means each was pushed
  // outward.
  EXPECT_LT(near_a.chest->get_transform().position().x, -1.6f) << "thrown away from the blast";
  EXPECT_GT(near_b.chest->get_transform().position().x, 1.6f);
  EXPECT_TRUE(far.root->compare_tag("Enemy"));
  EXPECT_TRUE(far.chest->is_kinematic());
}

TEST(AmmoCounter, ShowsMagazineAndReserveAndKeepsThePistolsImagesHidden) {
  world w;
  auto& readout = w.game.object("Ammo");
  auto& counter = readout.add_component<trackshot::AmmoCounter>();
  counter.Label = &w.game.label(readout, "Text");
  auto& pistol_images = w.game.object("PistolBullets");
  counter.Replaces = &pistol_images;
  w.aim_at({0, 0, 8});
  w.start();
  EXPECT_EQ(counter.Label->get_text(), "3 | 6");
  EXPECT_FALSE(pistol_images.active_self());
  w.press();
  // A shot takes from the magazine alone; the reserve keeps its 6.
  EXPECT_EQ(counter.Label->get_text(), "2 | 6");
  // Shown again by hand: hiding the images once at the start would not pass, it has to be repeated
  // as frames run.
  pistol_images.set_active(true);
  w.frames(1);
  EXPECT_FALSE(pistol_images.active_self()) << "the walking HUD showing them again is undone";
}

TEST(SniperScope, ThroughTheScopeTheLookPadNeverFiresThePistol) {
  world w;
  auto t = w.add_target({0, 0, 15});
  auto& body = w.game.tagged_player({0, 1, 0});
  auto& player = body.add_component<trackshot::PlayerScript>();
  // The player looks through the scope's own camera, so a pistol shot would go straight at the
  // target.
  player.FpsCamera = &w.camera->get_transform();
  player.LayerToAvoid = engine::layers::default_raycast_mask();
  w.aim_at({0, 1.4f, 15});
  w.start();
  for (int i = 0; i < 60; ++i) {
    // Set again before each frame, so the pad counts as held for the whole second.
    player.shootnow = true;  // the pad held down
    w.frames(1);
  }
  EXPECT_EQ(w.gm->CurrentBullets, 3);
  EXPECT_TRUE(t.root->compare_tag("Enemy"));
}

}  // namespace

namespace {

TEST(SniperScope, AHitOnAGuardsGunKillsNothingAndOneOnItsBodyMarksItDead) {
  struct row {
    const char* name;
    vec3 aim;
    bool kills;
  };
  // The gun is aimed at 0.45 to the side and 0.6 in front of the body's centre line, so that shot
  // meets the gun and not the chest.
  for (const row& r : std::vector<row>{{"its gun", {0.45f, 1.3f, 29.4f}, false}, {"its chest", {0, 1.4f, 30}, true}}) {
    SCOPED_TRACE(r.name);
    world w;
    auto t = w.add_target({0, 0, 30});
    auto& guard = t.root->add_component<trackshot::BodyGuard>();
    guard.StopRaycaster = true;
    w.aim_at(r.aim);
    w.start();
    w.press();
    EXPECT_EQ(guard.IsDied, r.kills);
    // A kill takes the Enemy tag away, so the tag must remain exactly when the guard lives.
    EXPECT_EQ(t.root->compare_tag("Enemy"), !r.kills);
  }
}

}  // namespace
