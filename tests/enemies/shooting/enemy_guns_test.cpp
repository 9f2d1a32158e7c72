// Enemy guns that kill with one shot, the stationary shooter that fires them on a rhythm, and
// the visual bullet.

#include <gtest/gtest.h>

#include <vector>

#include "enemies/shooting/Bullet.hpp"
#include "enemies/shooting/ShootingScript.hpp"
#include "enemies/shooting/TargetShoot.hpp"
#include "support/combat_arena.hpp"

namespace {

using combat_test::arena;
using engine::vec3;

// The size is the full extent, centred on the position: a block 0.5 deep at z = 10 has its face
// toward the guns at 10.25.
engine::game_object& add_block(arena& a, const char* name, vec3 at, vec3 size, const char* tag = "Untagged") {
  auto& o = a.object(name, at);
  o.set_tag(tag);
  o.add_component<engine::box_collider>().set_size(size);
  return o;
}

trackshot::ShootingScript& add_gun(arena& a, vec3 at) {
  return a.object("Gun", at).add_component<trackshot::ShootingScript>();
}

// Each row after the first spoils one condition of a kill and leaves the others as they are, so a
// failing row names the condition that broke.
TEST(ShootingScript, OneShotKillsOnlyWhenTheRayReachesThePlayerItself) {
  struct row {
    const char* name;
    float gun_z;
    bool wall, decoy, limb, died_flag;
    bool kills;
  };
  for (const row& r : std::vector<row>{{"clear line", 20, false, false, false, false, true},
                                       {"blocked by a wall", 20, true, false, false, false, false},
                                       {"beyond the range", 120, false, false, false, false, false},
                                       {"tagged decoy without a player", 20, false, true, false, false, false},
                                       {"child collider with another tag", 20, false, false, true, false, false},
                                       {"shooter already dead", 20, false, false, false, true, false}}) {
    SCOPED_TRACE(r.name);
    arena a;
    auto& gun = add_gun(a, {0, 1, r.gun_z});
    if (r.wall) add_block(a, "Wall", {0, 1, 10}, {3, 3, 0.5f});
    // The decoy carries the player's tag but no PlayerScript, so the tag alone must not be enough
    // for a kill.
    if (r.decoy) add_block(a, "Decoy", {0, 1, 10}, {3, 3, 0.5f}, "Player");
    // The limb belongs to the player but sits in front of its body: its near face is at z = 1.1,
    // so the ray strikes it first and finds the wrong tag.
    if (r.limb) add_block(a, "Limb", {0, 1, 1}, {1, 1, 0.2f}).get_transform().set_parent(&a.player_obj->get_transform());
    a.start();
    a.frames(2);
    // The gun was never given a rotation; the two frames have turned it by themselves.
    EXPECT_TRUE(engine::approximately(gun.get_transform().forward(), vec3{0, 0, -1}))
        << "the barrel points at the player";
    // As a routine would call it: a reference the fixture lacks ends the call, not the test.
    a.s.dispatch([&] { gun.Fire(r.died_flag); });
    a.frames(2);
    EXPECT_EQ(a.player->IsDie, r.kills);
    if (r.wall) {
      // After a shot, hit keeps what the ray struck, here the wall and not the player behind it.
      EXPECT_EQ(gun.hit.transform->object().name(), "Wall");
    }
  }
}

// Plain pointers into the arena's scene, valid only as long as that arena lives.
struct turret {
  trackshot::TargetShoot* script;
  engine::animator* anim;
  engine::game_object* flash;
};

turret add_turret(arena& a, bool shoots) {
  turret t{};
  auto& base = a.object("Turret", {0, 0, 10});
  // The base starts facing +x while the player lies along -z, so the tests that check its facing
  // pass only if it has really turned.
  base.get_transform().set_rotation(engine::euler(0, 90, 0));
  t.anim = &base.add_component<engine::animator>();
  engine::anim_state idle, fire;
  idle.name = "Idle";
  fire.name = "Fire";
  fire.loop = true;
  t.anim->states = {idle, fire};
  t.flash = &a.object("Flash", {0, 1, 9}, &base);
  // The flash starts off, so each change to on that flash_times sees comes from a shot.
  t.flash->set_active(false);
  auto& gun = a.object("Gun", {0, 1, 9.5f}, &base).add_component<trackshot::ShootingScript>();
  t.script = &base.add_component<trackshot::TargetShoot>();
  t.script->Anim = t.anim;
  t.script->ShootAnimation = "Fire";
  t.script->Target = &a.player_obj->get_transform();
  t.script->MuzzleFlash = t.flash;
  t.script->ShootingScriptObj = &gun;
  t.script->ShouldShootAlso = shoots;
  // Its shots stop here: the turret's rhythm is watched, not the player's death.
  add_block(a, "Shield", {0, 1, 5}, {4, 4, 0.5f});
  return t;
}

// Rising edges of the flash over a stretch of play.
std::vector<double> flash_times(arena& a, const turret& t, double until) {
  std::vector<double> at;
  // Starting from the present state keeps a flash that is already on from counting as a new one.
  // Times are read after the frame, so they can be up to a frame late.
  bool was = t.flash->active_self();
  while (a.now() < until) {
    a.frames(1);
    if (t.flash->active_self() && !was) at.push_back(a.now());
    was = t.flash->active_self();
  }
  return at;
}

TEST(TargetShoot, TurnsTowardItsTargetAndFiresEveryNineTenths) {
  arena a;
  turret t = add_turret(a, true);
  a.start();
  const std::vector<double> shots = flash_times(a, t, 5);
  ASSERT_GE(shots.size(), 5u);
  // The first flash comes at 0.7 s and each next one 0.9 s and one frame later, so the fifth falls
  // near 0.7 + 4 × 0.917 = 4.37 s, inside the 5 s watched.
  EXPECT_NEAR(shots[0], 0.7, 0.04);
  for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.9 + 1 / 60.0, 0.02);
  EXPECT_TRUE(t.anim->is_in_state("Fire"));
  EXPECT_GT(glm::dot(t.script->get_transform().forward(), vec3{0, 0, -1}), 0.99f);
  EXPECT_FALSE(a.player->IsDie) << "a blocked gun ray harms nobody";
}

TEST(TargetShoot, ThatOnlyTurnsNeverAnimatesNorFires) {
  arena a;
  turret t = add_turret(a, false);
  a.start();
  // A turret that fires would have flashed four times in these 4 s, at about 0.7, 1.62, 2.53 and
  // 3.45 s.
  EXPECT_TRUE(flash_times(a, t, 4).empty());
  EXPECT_TRUE(t.anim->is_in_state("Idle"));
  EXPECT_GT(glm::dot(t.script->get_transform().forward(), vec3{0, 0, -1}), 0.99f);
}

TEST(TargetShoot, DeadShooterStopsAtOnceButFinishesTheShotUnderWay) {
  arena a;
  turret t = add_turret(a, true);
  a.start();
  // 0.3 s is inside the wait before the first flash at 0.7 s, so the cycle is already running when
  // the shooter dies.
  a.run_until(0.3);
  t.script->IsDied = true;
  const engine::quat frozen = t.script->get_transform().rotation();
  const std::vector<double> shots = flash_times(a, t, 4);
  ASSERT_EQ(shots.size(), 1u) << "the waiting cycle still shows its flash";
  EXPECT_NEAR(shots[0], 0.7, 0.04);
  EXPECT_FALSE(t.flash->active_self());
  // Compared exactly with the rotation at the moment of death: not even one more frame of turning
  // is allowed.
  EXPECT_TRUE(t.script->get_transform().rotation() == frozen);
}

TEST(Bullet, FliesAlongItsLocalNegativeXUntilItsTimeIsUp) {
  // Speed 0 shows that the lifetime runs out even for a bullet that does not move.
  for (float speed : {0.0f, 6.0f}) {
    SCOPED_TRACE(speed);
    arena a;
    auto& obj = a.object("Bullet", {1, 2, 3});
    obj.get_transform().set_rotation(engine::euler(0, 90, 0));
    auto& bullet = obj.add_component<trackshot::Bullet>();
    bullet.BulletSpeed = speed;
    bullet.TimeToDeactive = 1.5f;
    // The handle reads false once the object is destroyed. After that, obj and bullet dangle and
    // must not be used.
    engine::Ref<engine::game_object> handle(obj);
    a.start();
    a.run_until(1);
    // Local -x turned 90 degrees about y points along world +z.
    EXPECT_TRUE(engine::approximately(obj.get_transform().position(), vec3{1, 2, 3 + speed}, 0.15f));
    // 1.45 s and 1.6 s lie on either side of the 1.5 s lifetime.
    a.run_until(1.45);
    EXPECT_TRUE(handle);
    a.run_until(1.6);
    EXPECT_FALSE(handle);
  }
}

// A gun's visible bullet flies along the shot and ends where the shot did: at a wall that
// stopped it, or at the player.
TEST(ShootingScript, ABulletPrefabIsSeenToFlyAlongEachShotAndEndsWhereTheShotDid) {
  struct row {
    const char* name;
    bool wall;
    float ends_after;  // seconds of flight: the distance to what the ray struck over the speed
  };
  // The ray ends at the near face of what it strikes: 19.6 units to the player's box gives 0.49 s
  // at speed 40, and 9.75 units to the wall gives about 0.24 s.
  for (const row& r : std::vector<row>{{"to the player", false, (20 - 0.4f) / 40}, {"to a wall", true, (20 - 10.25f) / 40}}) {
    SCOPED_TRACE(r.name);
    arena a;
    auto& gun = add_gun(a, {0, 1, 20});
    if (r.wall) add_block(a, "Wall", {0, 1, 10}, {3, 3, 0.5f});
    auto& prefab = a.s.create_object("EnemyBullet");
    prefab.add_component<trackshot::Bullet>().BulletSpeed = 40;
    a.s.make_template(prefab);
    gun.BulletPrefab = &prefab;
    a.start();
    a.frames(2);
    a.s.dispatch([&] { gun.Fire(true); });
    // The dead shooter's call comes first, while no bullet is about. The count of 0 also shows
    // that the prefab, though it carries a Bullet, is not found once it is a template.
    EXPECT_EQ(a.s.find_components<trackshot::Bullet>().size(), 0u) << "a dead shooter's call showed a shot";
    a.s.dispatch([&] { gun.Fire(false); });
    const auto flying = a.s.find_components<trackshot::Bullet>();
    ASSERT_EQ(flying.size(), 1u);
    // Held by handle because the bullet is destroyed before the last check; the pointer in flying
    // is not used after that.
    engine::Ref<engine::game_object> bullet(flying[0]->object());
    // Its negative x axis, the way it flies, runs from the gun toward the player.
    EXPECT_TRUE(engine::approximately(-bullet->get_transform().right(), vec3{0, 0, -1}, 1e-3f));
    // The prefab sets only the speed, so the lifetime on the flying bullet must come from Fire and
    // the distance its ray measured.
    EXPECT_NEAR(flying[0]->TimeToDeactive, r.ends_after, 0.01f);
    const double start = a.now();
    a.run_until(start + r.ends_after - 0.05);
    EXPECT_TRUE(bullet);
    a.run_until(start + r.ends_after + 0.05);
    EXPECT_FALSE(bullet) << "the bullet flew on past what the shot struck";
  }
}

}  // namespace
