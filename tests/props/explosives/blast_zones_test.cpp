// Blast zones that hurt or kill what enters them, and the crate that breaks on contact.

#include <gtest/gtest.h>

#include <vector>

#include "support/combat_arena.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "props/explosives/BarrelExplosion.hpp"
#include "props/explosives/BreakableCrate.hpp"
#include "props/explosives/Explosion.hpp"

namespace {

using combat_test::add_enemy;
using combat_test::arena;
using combat_test::enemy;
using engine::vec3;

// An inactive blast: a parent holding a trigger sphere carried by a kinematic body.
struct blast {
  engine::game_object* parent;
  engine::game_object* zone;
};

// Gives back a blast that is set up but dormant. Nothing can touch the zone until a test activates
// the parent, so the component under test can be added and configured first.
blast add_blast(arena& a, vec3 at, float radius) {
  blast b{};
  b.parent = &a.object("Blast", at);
  // Switched off before the zone is added, so the zone is inactive in the hierarchy from its
  // creation.
  b.parent->set_active(false);
  b.zone = &a.object("Zone", at, b.parent);
  b.zone->add_component<engine::rigid_body>().set_is_kinematic(true);
  auto& sphere = b.zone->add_component<engine::sphere_collider>();
  sphere.set_radius(radius);
  sphere.set_is_trigger(true);
  return b;
}

// A plain body tagged as asked, with a collider on a child (hits are classified by the root).
engine::game_object& add_prop(arena& a, vec3 at, const char* tag) {
  auto& root = a.object("Prop", at);
  root.set_tag(tag);
  root.add_component<engine::rigid_body>().set_is_kinematic(true);
  // The collider's object keeps its default tag, so a test that finds the prop treated as an enemy
  // knows the root's tag was used.
  a.object("Shell", at + vec3{0, 0.5f, 0}, &root).add_component<engine::box_collider>();
  return root;
}

TEST(Explosion, TakesAHundredFromEachShootingEnemyThatEnters) {
  arena a;
  blast b = add_blast(a, {0, 0, 10}, 2);
  auto& particles = a.object("Particles", {0, 0, 10}, b.zone);
  // Starting inactive makes the later check meaningful: the particles can be showing only if the
  // blast turned them on.
  particles.set_active(false);
  auto& zone = b.zone->add_component<trackshot::Explosion>();
  zone.ExplosionParticles = &particles;
  enemy inside = add_enemy(a, {0, 0, 10});
  enemy near = add_enemy(a, {1, 0, 10});
  enemy outside = add_enemy(a, {8, 0, 10});
  // Each collider of an enemy that enters is a contact of its own: body and head take 200.
  inside.ai->MyHealth = near.ai->MyHealth = 250;
  engine::game_object& untagged = add_prop(a, {-1, 0, 10}, "Untagged");
  // It has the same health component as an enemy but the wrong tag. One contact would leave 50 of
  // its 150, so an unchanged value shows that the tag decides.
  untagged.add_component<trackshot::ShootingAI>().MyHealth = 150;
  a.start();
  a.frames(2);
  // The enemies already stand inside when the sphere appears, and they count as entering it.
  b.parent->set_active(true);
  a.run_for(0.2);
  EXPECT_TRUE(particles.active_self());
  // Two contacts of 100 bring 250 down to 50. The enemy at x = 1 is within the radius of 2 and
  // loses the same.
  EXPECT_FLOAT_EQ(inside.ai->MyHealth, 50);
  EXPECT_FLOAT_EQ(near.ai->MyHealth, 50);
  // This enemy kept its starting health of 30, which the other tests below rely on as well.
  EXPECT_FLOAT_EQ(outside.ai->MyHealth, 30);
  EXPECT_FLOAT_EQ(untagged.get_component<trackshot::ShootingAI>()->MyHealth, 150)
      << "only roots tagged Enemy are hurt";
  // DeactiveAfterUse was left alone, so the blast stays active after its contacts.
  EXPECT_TRUE(b.parent->active_self());
}

TEST(Explosion, DeactiveAfterUseEndsTheBlastAtItsFirstContact) {
  arena a;
  blast b = add_blast(a, {0, 0, 10}, 1);
  auto& particles = a.object("Particles", {0, 0, 10}, b.zone);
  auto& zone = b.zone->add_component<trackshot::Explosion>();
  zone.ExplosionParticles = &particles;
  zone.DeactiveAfterUse = true;
  // Both enemies begin outside a sphere that covers z from 9 to 11, so the test decides when the
  // first contact happens.
  enemy first = add_enemy(a, {0, 0, 14});
  enemy second = add_enemy(a, {0, 0, 18});
  a.start();
  a.frames(2);
  b.parent->set_active(true);
  a.frames(5);
  EXPECT_TRUE(b.parent->active_self()) << "nothing has entered yet";
  // The enemies walk into the zone one after the other.
  first.root->get_transform().set_position({0, 0, 10});
  a.run_for(0.1);
  // Health falls from 30 to -70, a single hit of 100. Body and head would have taken 200, so the
  // blast ended before the second contact counted. Health is not clamped at zero.
  EXPECT_FLOAT_EQ(first.ai->MyHealth, -70);
  EXPECT_FALSE(b.parent->active_self());
  // The second enemy steps onto the same spot after the parent has gone inactive and keeps its 30.
  second.root->get_transform().set_position({0, 0, 10});
  a.run_for(0.1);
  EXPECT_FLOAT_EQ(second.ai->MyHealth, 30);
}

TEST(BarrelExplosion, KillsAnyVictimByUntaggingItsRoot) {
  arena a;
  blast b = add_blast(a, {0, 0, 10}, 2);
  b.zone->add_component<trackshot::BarrelExplosion>();
  enemy shooter = add_enemy(a, {0, 0, 10});
  // This one has no ShootingAI, so it can only be killed through its tag.
  engine::game_object& guard = add_prop(a, {1, 0, 10}, "Enemy");
  enemy survivor = add_enemy(a, {9, 0, 10});
  a.start();
  a.frames(2);
  ASSERT_EQ(a.gm->AllEnemies, 3);
  b.parent->set_active(true);
  a.run_for(0.1);
  EXPECT_TRUE(shooter.root->compare_tag("Untagged"));
  EXPECT_FALSE(shooter.anim->enabled()) << "the body goes limp";
  // The kill goes through the tag and not through damage, so health must not be used to tell
  // whether a barrel victim is dead.
  EXPECT_FLOAT_EQ(shooter.ai->MyHealth, 30) << "its own health is untouched";
  EXPECT_TRUE(guard.compare_tag("Untagged")) << "an enemy of any kind";
  EXPECT_TRUE(survivor.root->compare_tag("Enemy"));
  // The shooter has more than one collider in the zone and still leaves the count once: 3 less the
  // shooter and the guard gives 1.
  EXPECT_EQ(a.gm->AllEnemies, 1) << "the count drops at once";
}

struct crate {
  engine::game_object* object;
  trackshot::BreakableCrate* script;
  engine::mesh_renderer* mesh;
  engine::box_collider* solid;
  engine::game_object* pieces;
  engine::audio_source* sound;
};

crate add_crate(arena& a, vec3 at) {
  crate c{};
  c.object = &a.object("Crate", at);
  auto& trigger = c.object->add_component<engine::box_collider>();
  trigger.set_size({1.4f, 1.4f, 1.4f});
  trigger.set_is_trigger(true);
  c.solid = &c.object->add_component<engine::box_collider>();
  c.mesh = &c.object->add_component<engine::mesh_renderer>();
  c.sound = &c.object->add_component<engine::audio_source>();
  c.sound->clip = "crash";
  // The sound must stay silent until the break, or the check that it is playing would prove
  // nothing.
  c.sound->play_on_awake = false;
  c.pieces = &a.object("Fractured", at, c.object);
  c.pieces->set_active(false);
  c.script = &c.object->add_component<trackshot::BreakableCrate>();
  c.script->WholeMesh = c.mesh;
  c.script->SolidCollider = c.solid;
  c.script->FracturedVersion = c.pieces;
  c.script->CrashSound = c.sound;
  return c;
}

TEST(BreakableCrate, BreaksOnceWhenAnythingEntersItsVolume) {
  arena a;
  crate c = add_crate(a, {0, 0.5f, 10});
  engine::game_object& mover = add_prop(a, {0, 0, 14}, "Untagged");
  a.start();
  a.frames(3);
  EXPECT_TRUE(c.mesh->enabled());
  // The trigger reaches from z = 9.3 to 10.7, so the prop's shell, centred at z = 10.5, lands
  // inside it.
  mover.get_transform().set_position({0, 0, 10.5f});
  a.run_for(0.1);
  EXPECT_FALSE(c.mesh->enabled());
  EXPECT_FALSE(c.solid->enabled());
  EXPECT_TRUE(c.pieces->active_self());
  EXPECT_TRUE(c.script->IsBroken);
  EXPECT_TRUE(c.sound->is_playing());
  // Something else entering later breaks nothing more.
  c.pieces->set_active(false);
  // The newcomer is created at x = 3 and moved in before any frame runs, so physics first sees it
  // inside the crate's volume.
  add_prop(a, {3, 0, 10}, "Untagged").get_transform().set_position({0, 0, 10});
  a.run_for(0.1);
  EXPECT_FALSE(c.pieces->active_self());
}

}  // namespace
