/*
 * Runs a walking enemy frame by frame and checks when it sets off toward the player, that a
 * navigation mesh holds its steps, and what a barrel blast leaves of it. Each test places its
 * objects first and then calls start(); a walk also needs play(), because the walker stays put
 * before it. The handle from add_walker gives the checks its root, mover, animator and body.
 */
#include <gtest/gtest.h>

#include "minigames/magic/magic_fixture.hpp"
#include "platform/nav/nav_surface.hpp"
#include "props/explosives/BarrelExplosion.hpp"

namespace {

using magic_test::arena;
using magic_test::vec3;

vec3 at(const engine::game_object& o) { return o.get_transform().position(); }

TEST(MovingEnemyController, WalksAtThePlayerOnlyInPlayAndOnlyWhenCloserThanItsReach) {
  struct reach_case {
    const char* name;
    bool playing;
    float distance;
    bool walks;
  };
  const reach_case cases[] = {{"before play", false, 3, false},
                              {"exactly at its reach", true, 6, false},
                              {"beyond its reach", true, 9, false},
                              {"within its reach", true, 4, true}};
  for (const auto& c : cases) {
    arena a;
    // The player stands at (0, 1, 0); the enemy ahead and to the side, facing across.
    const vec3 start{c.distance * 0.6f, 1, c.distance * 0.8f};
    // 0.6 and 0.8 are the legs of a right triangle with hypotenuse 1, so the start lies c.distance
    // from the player at equal height: for 6 it is (3.6, 1, 4.8), and 3.6² + 4.8² = 36.
    auto w = a.add_walker(start);
    w.root->get_transform().set_euler_angles({0, 270, 0});
    a.start();
    if (c.playing) a.play();
    a.frames(1);
    EXPECT_EQ(at(*w.root) != start, c.walks) << c.name;
    EXPECT_EQ(w.anim->get_bool("Walk"), c.walks) << c.name;
    if (!c.walks) continue;
    a.run_for(0.5);
    const vec3 facing = w.root->get_transform().forward();
    EXPECT_LT(facing.z, -0.5f) << c.name << ": turned toward the player";
    EXPECT_LT(engine::distance(at(*w.root), at(*a.player_obj)), c.distance - 1) << c.name;
  }
}

TEST(MovingEnemyController, StaysOnTheNavigationMeshAroundAnObstacle) {
  arena a;
  auto& floor = a.object("Floor", {0, -0.5f, 5});
  floor.add_component<engine::nav_surface>().size = {20, 1, 20};
  auto& pillar = a.object("Pillar", {0, 1, 4});
  auto& solid = pillar.add_component<engine::nav_surface>();
  solid.size = {3, 2, 1};
  solid.walkable = false;
  // The player behind the pillar, the enemy in front of it, walking straight at the player.
  a.player_obj->get_transform().set_position({0, 1, 2});
  auto w = a.add_walker({0, 0, 7}, 10);
  w.mover->RotationDamping = 50;
  a.start();
  a.play();
  // Checked after each frame, not once at the end, so a walker that cut through the pillar and
  // came out behind it would be caught too.
  for (int i = 0; i < 120; ++i) {
    a.frames(1);
    const vec3 p = at(*w.root);
    ASSERT_FALSE(std::abs(p.x) < 1.5f && std::abs(p.z - 4) < 0.5f)
        << "inside the pillar at frame " << i;
  }
  // The pillar is 1 deep around z = 4, so its near face is at 4.5; the limit leaves 0.1 of slack.
  EXPECT_GT(at(*w.root).z, 4.4f) << "held on the mesh's edge in front of the pillar";
}

TEST(MovingEnemyController, ABarrelBlastStopsItAndGivesItsBodyTheBlastMaterial) {
  arena a;
  auto w = a.add_walker({0, 0, 5}, 10);
  auto& zone = a.object("Zone", {0, 1, 5});
  auto& blast = zone.add_component<trackshot::BarrelExplosion>();
  blast.Mat.color = engine::color{0.1f, 0.1f, 0.1f, 1};
  a.start();
  // The trigger is called by hand with the collider of the walker's first child, so the test does
  // not depend on a physics overlap.
  blast.on_trigger_enter(
      *w.root->get_transform().child(0)->object().get_component<engine::collider>());
  EXPECT_EQ(w.mover->MovingSpeed, 0);
  EXPECT_EQ(w.body->material().color, blast.Mat.color);
  EXPECT_FALSE(w.anim->enabled());
  EXPECT_TRUE(w.root->compare_tag("Untagged"));
  EXPECT_EQ(a.live(), 0);
}

}  // namespace
