// What the walking player sees and hears of a fight, on the small test level: impacts where a
// shot lands and heard from there, the bounded bullet marks, shots at scenery that look real but
// spend nothing, the hit marker, sparks where an enemy's bullet stops, the hit direction, the
// camera shake and the low-health state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/shooting/Bullet.hpp"
#include "enemies/shooting/ShootingAI.hpp"
#include "enemies/shooting/ShootingScript.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/canvas.hpp"
#include "player/walking/HitMarker.hpp"
#include "player/walking/ImpactDecal.hpp"
#include "player/walking/ShotImpacts.hpp"
#include "player_world.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace {

using engine::vec3;
using player_test::PlayerWorld;
using player_test::world_options;

// The effect templates, held inactive under the impacts as the HUD holds them.
engine::game_object& effect(engine::scene& s, const char* name, engine::game_object& holder) {
  auto& e = s.create_object(name, &holder);
  e.set_active(false);
  return e;
}

struct FightFeedbackTest : ::testing::Test {
  std::unique_ptr<PlayerWorld> w;
  trackshot::ShotImpacts* impacts = nullptr;
  trackshot::HitMarker* marker = nullptr;
  engine::game_object* hit_mark = nullptr;
  engine::game_object* kill_mark = nullptr;
  engine::transform* ears = nullptr;

  // A player facing +z on an open ground, with the fight HUD; `furnish` adds what it aims at.
  void build(const std::function<void(engine::scene&, engine::game_object&)>& furnish = {}) {
    world_options o;
    o.enemies = 0;
    o.furnish = [&](engine::scene& s, engine::game_object& level) {
      s.create_object("Canvas").add_component<engine::canvas>();
      auto& holder = s.create_object("ShotImpacts");
      impacts = &holder.add_component<trackshot::ShotImpacts>();
      auto& sound = s.create_object("ImpactSound", &holder).add_component<engine::audio_source>();
      sound.play_on_awake = false;
      sound.min_distance = 2;
      sound.max_distance = 60;
      impacts->ImpactSound = &sound;
      impacts->Sparks = &effect(s, "Sparks", holder);
      auto& decal = effect(s, "Decal", holder);
      decal.add_component<trackshot::ImpactDecal>();
      impacts->Decal = &decal;
      impacts->Debris = &effect(s, "Debris", holder);
      auto& marks = s.create_object("HitMarker");
      marker = &marks.add_component<trackshot::HitMarker>();
      hit_mark = &s.create_object("Hit", &marks);
      s.create_object("Tick", hit_mark).add_component<engine::image>();
      kill_mark = &s.create_object("Kill", &marks);
      s.create_object("Tick", kill_mark).add_component<engine::image>();
      marker->HitMark = hit_mark;
      marker->KillMark = kill_mark;
      if (furnish) furnish(s, level);
    };
    w = std::make_unique<PlayerWorld>(o);
    w->camera->object().add_component<engine::camera>();
    // Ears where the camera is, facing the same way, which a test may turn on their own.
    ears = &w->scene->create_object("Ears").get_transform();
    ears->set_position(w->camera->position());
    ears->object().add_component<engine::audio_listener>();
    w->start_play();
    w->step();
  }

  [[nodiscard]] int spawned(const std::string& name) const {
    int n = 0;
    w->scene->for_each_object([&](engine::game_object& g) {
      n += g.name() == name && g.active_in_hierarchy() && !g.get_transform().parent();
    });
    return n;
  }
  // Calls Fire the way a held trigger does, one step apart.
  void hold_trigger(int calls) {
    for (int i = 0; i < calls; ++i) {
      w->player->Fire();
      w->step();
    }
  }
  // How the latest play of the clip is heard now: its level and pan.
  [[nodiscard]] const engine::silent_audio_output::record* latest(const std::string& clip) const {
    const engine::silent_audio_output::record* found = nullptr;
    for (const auto& r : w->audio.plays())
      if (r.clip == clip) found = &r;
    return found;
  }
  [[nodiscard]] float alpha(engine::game_object& mark) const {
    return mark.get_transform().child(0)->object().get_component<engine::image>()->get_color().a;
  }
};

// A slab ahead of the camera: a wall part of a parent (so not the bare ground), optionally
// breakable (its parent a DestroyWall) or on a body that moves.
struct Target {
  const char* what;
  bool breakable;
  bool moving;
  int sparks, debris, decals;
  const char* sound;
  bool marked;  // the hit marker flashes
};

TEST_F(FightFeedbackTest, EachKindOfSurfaceGetsItsOwnImpactAndSound) {
  const std::vector<Target> cases = {
      {"a plain wall", false, false, 1, 0, 1, "impact", false},
      {"a wall piece that blows", true, false, 1, 1, 0, "impact", true},
      {"a crate on a free body", false, true, 1, 0, 0, "impact", false},
  };
  for (const Target& c : cases) {
    SCOPED_TRACE(c.what);
    w.reset();
    engine::game_object* slab = nullptr;
    build([&](engine::scene& s, engine::game_object&) {
      auto& parent = s.create_object("Wall");
      if (c.breakable) parent.add_component<trackshot::DestroyWall>();
      slab = &s.create_object("Slab", &parent);
      slab->get_transform().set_position({0, 1.7f, 5});
      slab->add_component<engine::box_collider>().set_size({3, 3, 0.3f});
      if (c.moving) slab->add_component<engine::rigid_body>().set_use_gravity(false);
      if (c.breakable) slab->add_component<engine::rigid_body>().set_is_kinematic(true);
    });
    ASSERT_TRUE(w->player->hit.has_collider());
    w->player->Fire();  // the first call spends a shot (or, at scenery, shows one)
    EXPECT_EQ(spawned("Sparks"), c.sparks);
    EXPECT_EQ(spawned("Debris"), c.debris);
    EXPECT_EQ(spawned("Decal"), c.decals);
    EXPECT_EQ(w->audio.play_count(c.sound), 1);
    hold_trigger(3);  // a breakable bursts on the call after the one that spends
    EXPECT_EQ(marker->HitStrength() > 0, c.marked);
    EXPECT_EQ(marker->KillStrength(), 0);
  }
}

// The impact is heard from the wall the shot struck: full close by, fainter far off (the
// source's 2 to 60 m), on the side the wall lies once the player turns, and two impacts in quick
// succession each from its own place.
TEST_F(FightFeedbackTest, AnImpactIsHeardFromWhereTheShotLanded) {
  engine::game_object* wall = nullptr;
  build([&](engine::scene& s, engine::game_object&) {
    auto& parent = s.create_object("Yard");
    wall = &s.create_object("Wall", &parent);
    wall->get_transform().set_position({0, 1.7f, 1.5f});
    wall->add_component<engine::box_collider>().set_size({6, 4, 0.3f});
  });
  const auto shoot_at = [&](float z) {
    wall->get_transform().set_position({0, 1.7f, z});
    w->step();
    const int before = w->audio.play_count("impact");
    for (int i = 0; i < 6 && w->audio.play_count("impact") == before; ++i) {
      w->player->Fire();
      w->step();
    }
    EXPECT_EQ(w->audio.play_count("impact"), before + 1) << "no impact at " << z << " m";
  };

  shoot_at(1.5f);
  const auto* near = latest("impact");
  ASSERT_NE(near, nullptr);
  EXPECT_NEAR(near->volume, 1, 0.01f) << "an impact close by is not at full level";
  EXPECT_NEAR(near->pan, 0, 0.05f);
  const engine::voice_id near_voice = near->id;

  // The face at 30.85 m: 1 - (30.85 - 2) / 58 of full.
  shoot_at(31);
  const auto* far = latest("impact");
  ASSERT_NE(far, nullptr);
  EXPECT_NE(far->id, near_voice);
  EXPECT_NEAR(far->volume, 0.50f, 0.03f) << "a far impact is heard as the player's own";
  for (const auto& r : w->audio.plays())
    if (r.id == near_voice) {
      EXPECT_NEAR(r.volume, 1, 0.01f) << "the close impact moved with the far one";
    }

  // The wall ahead, the player turned to face +x: it lies on the left.
  ears->set_rotation(engine::look_rotation({1, 0, 0}));
  w->step();
  EXPECT_LT(latest("impact")->pan, -0.9f) << "the impact does not follow the turn";
}

TEST_F(FightFeedbackTest, ShotsAtScenerySpendNothingButShowAndSoundAtTheShotPace) {
  build([](engine::scene& s, engine::game_object&) {
    auto& parent = s.create_object("Warehouse");
    auto& wall = s.create_object("WallBack", &parent);
    wall.get_transform().set_position({0, 1.7f, 8});
    wall.add_component<engine::box_collider>().set_size({10, 4, 0.3f});
  });
  ASSERT_TRUE(w->player->hit.has_collider());
  // The interval is 0.05 s and each call adds one 0.02 s step: a shot every third call.
  hold_trigger(9);
  EXPECT_EQ(w->gm->CurrentBullets, 6) << "a shot at scenery spent a bullet";
  EXPECT_EQ(w->audio.play_count("shot"), 3);
  EXPECT_EQ(w->audio.play_count("impact"), 3);
  EXPECT_EQ(impacts->DecalCount(), 3);
  EXPECT_EQ(spawned("BulletTracer"), 3) << "a shot at scenery shows no tracer";
}

TEST_F(FightFeedbackTest, WithItsCameraOffThePlayersShotsAtSceneryShowNothing) {
  build([](engine::scene& s, engine::game_object&) {
    auto& parent = s.create_object("Pocket");
    auto& wall = s.create_object("North", &parent);
    wall.get_transform().set_position({0, 1.7f, 1.5f});
    wall.add_component<engine::box_collider>().set_size({3, 3, 0.2f});
  });
  w->camera->object().get_component<engine::camera>()->set_enabled(false);
  hold_trigger(9);
  EXPECT_EQ(w->audio.play_count("shot"), 0);
  EXPECT_EQ(spawned("BulletTracer"), 0);
  EXPECT_EQ(impacts->DecalCount(), 0);
}

TEST_F(FightFeedbackTest, AMissIntoTheSkySoundsButLeavesNoImpact) {
  build();
  for (engine::game_object* level : w->levels) level->set_active(false);
  w->step();
  ASSERT_FALSE(w->player->hit.has_collider());
  w->player->Fire();
  EXPECT_EQ(w->audio.play_count("shot"), 1);
  EXPECT_EQ(w->audio.play_count("impact"), 0);
}

TEST_F(FightFeedbackTest, OnlySoManyMarksStayAndTheOldestGoesFirst) {
  build([](engine::scene& s, engine::game_object&) {
    auto& parent = s.create_object("Wall");
    auto& wall = s.create_object("Slab", &parent);
    wall.get_transform().set_position({0, 1.7f, 8});
    wall.add_component<engine::box_collider>().set_size({10, 4, 0.3f});
  });
  impacts->MaxDecals = 3;
  hold_trigger(1);
  engine::Ref<engine::game_object> first;
  w->scene->for_each_object([&](engine::game_object& g) {
    if (g.name() == "Decal" && !g.get_transform().parent()) first = g;
  });
  ASSERT_TRUE(first);
  hold_trigger(14);  // four more shots
  EXPECT_EQ(w->audio.play_count("impact"), 5);
  EXPECT_EQ(impacts->DecalCount(), 3);
  EXPECT_EQ(spawned("Decal"), 3) << "marks past the limit stay in the scene";
  EXPECT_FALSE(first) << "the oldest mark is still there";
  EXPECT_EQ(spawned("Decal"), 3);
}

TEST_F(FightFeedbackTest, AMarkHoldsThenFadesAndRemovesItself) {
  build();
  auto& mark = w->scene->create_object("Mark");
  auto& look = w->scene->create_object("Look", &mark).add_component<engine::mesh_renderer>();
  look.material().color = {0, 0, 0, 0.8f};
  auto& decal = mark.add_component<trackshot::ImpactDecal>();
  decal.HoldSeconds = 1;
  decal.FadeSeconds = 1;
  engine::Ref<engine::game_object> kept(mark);
  w->seconds(0.9f);
  EXPECT_FLOAT_EQ(look.material().color.a, 0.8f);
  w->seconds(0.6f);
  EXPECT_GT(look.material().color.a, 0.2f);
  EXPECT_LT(look.material().color.a, 0.6f);
  w->seconds(0.6f);
  EXPECT_FALSE(kept) << "the faded mark is still in the scene";
}

TEST_F(FightFeedbackTest, TheHitMarkerShowsAHitAKillWhenTheEnemyFallsAndAHeadShotAtOnce) {
  build();
  auto& enemy = w->scene->create_object("Enemy");
  enemy.set_tag("Enemy");
  w->step();
  EXPECT_EQ(alpha(*hit_mark), 0);

  trackshot::HitMarker::Hit(enemy, false);
  w->step();
  EXPECT_GT(alpha(*hit_mark), 0.8f);
  EXPECT_EQ(alpha(*kill_mark), 0);
  w->seconds(0.4f);
  EXPECT_EQ(alpha(*hit_mark), 0) << "the mark does not fade back";

  // A body hit that kills: the enemy is taken out on its own next frame.
  trackshot::HitMarker::Hit(enemy, false);
  w->step();
  enemy.set_tag("Untagged");
  w->step();
  EXPECT_GT(alpha(*kill_mark), 0.8f);
  EXPECT_EQ(alpha(*hit_mark), 0);

  // One that still stands past the watch stays a plain hit.
  enemy.set_tag("Enemy");
  w->seconds(1);
  trackshot::HitMarker::Hit(enemy, false);
  w->seconds(0.3f);
  enemy.set_tag("Untagged");
  w->step();
  EXPECT_EQ(alpha(*kill_mark), 0);

  trackshot::HitMarker::Hit(enemy, true);
  w->step();
  EXPECT_GT(alpha(*kill_mark), 0.8f);
}

TEST_F(FightFeedbackTest, ADamagingHitOnAnEnemyShowsTheMarker) {
  build([](engine::scene& s, engine::game_object& level) {
    auto& root = s.create_object("Enemy", &level);
    root.set_tag("Enemy");
    root.get_transform().set_position({0, 1.7f, 4});
    root.add_component<engine::box_collider>().set_size({0.8f, 1.4f, 0.4f});
    auto& ai = root.add_component<trackshot::ShootingAI>();
    ai.MyHealth = 1000;
    ai.MoveToPoint = &s.create_object("MovePoint", &root).get_transform();
    ai.MuzzleFlash = &s.create_object("Flash", &root);
  });
  w->player->Fire();  // spends
  w->player->Fire();  // presentation
  EXPECT_EQ(marker->HitStrength(), 0) << "a shot that dealt no damage marked a hit";
  w->player->Fire();  // damages
  EXPECT_EQ(marker->HitStrength(), 1);
  EXPECT_EQ(w->audio.play_count("flesh impact"), 1);
}

// An enemy's bullet throws the shot's sparks where it stops on a surface, once it gets there;
// one that reaches the player or flies off into the open shows none.
TEST_F(FightFeedbackTest, AnEnemyBulletSparksWhereItStopsOnASurface) {
  struct row {
    const char* what;
    bool gun;          // a gun's shot along its ray; else a burst that passes the player
    bool glass;        // a slab between the shooter and the player
    bool backstop;     // a wall behind the player
    int sparks;
    float spark_z;     // where along the line they show
  };
  const std::vector<row> rows = {
      {"a gun's shot stopped by glass", true, true, false, 1, 5.15f},
      {"a gun's shot that reaches the player", true, false, false, 0, 0},
      {"a burst past the player onto a wall", false, false, true, 1, -5.85f},
      {"a burst past the player into the open", false, false, false, 0, 0},
      {"a burst stopped by glass short of the player", false, true, true, 1, 5.15f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    w.reset();
    engine::game_object* prefab = nullptr;
    trackshot::ShootingScript* gun = nullptr;
    build([&](engine::scene& s, engine::game_object& level) {
      const auto slab = [&](const char* name, float z) {
        auto& o = s.create_object(name, &level);
        o.get_transform().set_position({0, 1.7f, z});
        o.add_component<engine::box_collider>().set_size({4, 4, 0.3f});
      };
      if (r.glass) slab("Glass", 5);
      if (r.backstop) slab("Backstop", -6);
      prefab = &s.create_object("EnemyBullet");
      prefab->add_component<trackshot::Bullet>().BulletSpeed = 50;
      s.make_template(*prefab);
      auto& g = s.create_object("Gun");
      g.get_transform().set_position({0, 1.7f, 20});
      g.get_transform().look_at({0, 1, 0});
      gun = &g.add_component<trackshot::ShootingScript>();
      gun->BulletPrefab = prefab;
    });
    engine::scene& s = *w->scene;
    if (r.gun) {
      s.dispatch([&] { gun->Fire(false); });
    } else {
      // Aimed half a metre beside the head, as a guard's burst flies.
      const vec3 from{0.3f, 1.7f, 20}, past{0.5f, 2.3f, -4};
      s.dispatch([&] { trackshot::Bullet::LaunchPast(s, *prefab, from, past, w->player->object()); });
    }
    w->step();
    EXPECT_EQ(spawned("Sparks"), 0) << "sparks before the bullet got there";
    int most = 0;
    engine::vec3 at{};
    for (int i = 0; i < 50; ++i) {
      w->step();
      w->scene->for_each_object([&](engine::game_object& g) {
        if (g.name() == "Sparks" && g.active_in_hierarchy() && !g.get_transform().parent()) at = g.get_transform().position();
      });
      most = std::max(most, spawned("Sparks"));
    }
    EXPECT_EQ(most, r.sparks);
    if (r.sparks > 0) {
      EXPECT_NEAR(at.z, r.spark_z, 0.05f);
    }
  }
}

}  // namespace
