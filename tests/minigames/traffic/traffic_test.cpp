// Traffic: cars that set off after a delay counted from the start of play and fail the level at
// the end of their track unless destroyed on the way, and the truck moved stop by stop.

#include <gtest/gtest.h>

#include <vector>

#include "core/rules/enemy_health.hpp"
#include "minigames/traffic/MoveTruck.hpp"
#include "minigames/traffic/MovingCars.hpp"
#include "minigames/traffic/ShotBinding.hpp"
#include "minigames/traffic/register.hpp"
#include "platform/ui/ui_system.hpp"
#include "traffic_world.hpp"

namespace {

using engine::vec3;
using traffic_test::traffic_world;
using trackshot::MovingCars;

// Each test builds a fresh traffic_world, adds a car or truck with its track points under the
// level, and calls start() before stepping frames and reading the public fields back. Cars begin
// their delay only at gm->play(), so that call divides the waiting part of a test from the driving
// part. The world's guard also carries the "Enemy" tag, so destroying the one car does not win the
// level unless a test takes that tag away.
struct car {
  engine::game_object* root;
  MovingCars* drive;
  engine::rigid_body* body;
  engine::box_collider* col;
  engine::game_object* fire;
};

// A car tagged "Enemy" under the level at `at`, driving the given points at 10 units a second.
car add_car(traffic_world& w, vec3 at, const std::vector<vec3>& track, float delay) {
  car c{};
  c.root = &w.object("Car", at);
  c.root->set_tag("Enemy");
  c.body = &c.root->add_component<engine::rigid_body>();
  c.body->set_is_kinematic(true);
  c.col = &c.root->add_component<engine::box_collider>();
  // The collider and the fire both start off, so finding them on after CarBoom shows that CarBoom
  // switched them.
  c.col->set_enabled(false);
  c.fire = &w.object("Fire", at, c.root);
  c.fire->set_active(false);
  c.drive = &c.root->add_component<MovingCars>();
  c.drive->StartDelay = delay;
  c.drive->rb = c.body;
  c.drive->col = c.col;
  c.drive->FireParticles = c.fire;
  // Equal ends leave no spread between them, so the upward speed read after CarBoom is one fixed
  // number, 5, the same as Force.
  c.drive->MinY = c.drive->MaxY = 1;
  c.drive->Force = 5;
  // The points hang under the level rather than under the car; as its children they would move
  // along with it and never be reached.
  for (std::size_t i = 0; i < track.size(); ++i)
    c.drive->WayTracks.emplace_back(&w.object("Point" + std::to_string(i), track[i]).get_transform());
  return c;
}

TEST(MovingCars, TheStartDelayCountsFromTheFirstFrameOfPlay) {
  traffic_world w;
  car c = add_car(w, {0, 0, 0}, {{0, 0, 30}}, 2);
  w.start();
  // Five seconds is well past the two-second delay, so a delay counted from start() would have the
  // car moving by now.
  w.run_for(5);
  EXPECT_EQ(c.root->get_transform().position(), (vec3{0, 0, 0})) << "nothing moves before play";
  EXPECT_EQ(c.root->get_transform().parent(), nullptr) << "the car drives free of its level";
  w.gm->play();
  // The two runs straddle the delay: 1.9 s is just short of 2, and 0.2 s more makes 2.1.
  w.run_for(1.9);
  EXPECT_FALSE(c.drive->CanStart);
  EXPECT_EQ(c.root->get_transform().position(), (vec3{0, 0, 0}));
  w.run_for(0.2);
  EXPECT_TRUE(c.drive->CanStart);
  // Half a second at 10 units a second is about 5 units, so the bound of 3 leaves room for the
  // frame on which the car sets off.
  w.run_for(0.5);
  EXPECT_GT(c.root->get_transform().position().z, 3);
}

TEST(MovingCars, ACarThatGetsThroughFailsTheLevelOnceAndStaysThere) {
  traffic_world w;
  car c = add_car(w, {0, 0, 0}, {{0, 0, 10}, {10, 0, 10}}, 0);
  w.start();
  w.gm->play();
  // 1.2 s covers about 12 units: the first leg of 10 is done and the car is some 2 units into the
  // second, which runs toward +x.
  w.run_for(1.2);
  EXPECT_EQ(c.drive->CurrenTrack, 1);
  EXPECT_FALSE(w.hud.level_failed->active_self());
  const vec3 heading = c.root->get_transform().forward();
  EXPECT_LT(heading.x, -0.5f) << "the car's model faces away from where it drives";
  w.run_for(1.5);
  EXPECT_TRUE(c.drive->StopMoveToWaypoint);
  EXPECT_TRUE(w.hud.level_failed->active_self()) << "it got through";
  // The panel is hidden by hand so that a second failure would show it again.
  w.hud.level_failed->set_active(false);
  const vec3 at = c.root->get_transform().position();
  w.run_for(2);
  EXPECT_FALSE(w.hud.level_failed->active_self()) << "the level is failed once";
  EXPECT_EQ(c.root->get_transform().position(), at);
  // The car stops within reach of its last point, not exactly on it.
  EXPECT_LT(engine::distance(at, {10, 0, 10}), MovingCars::reach + 1e-4f);
}

TEST(MovingCars, ADestroyedCarLeavesTheCountAndIsNotCountedAtTheEndOfItsTrack) {
  traffic_world w;
  car c = add_car(w, {0, 0, 0}, {{0, 0, 12}}, 0);
  w.start();
  w.gm->play();
  w.frames(1);
  // The two enemies are the car and the guard.
  ASSERT_EQ(w.gm->AllEnemies, 2);
  const int enemies_count = w.player->EnemiesCount;
  // About 5 of the 12 units are driven, so the car is destroyed on its first leg and the track
  // index must still be 0 at the end.
  w.run_for(0.5);
  c.drive->CarBoom();
  EXPECT_TRUE(c.drive->IsDead);
  EXPECT_TRUE(c.root->compare_tag("Untagged"));
  EXPECT_EQ(w.gm->AllEnemies, 1);
  EXPECT_EQ(w.player->EnemiesCount, enemies_count - 1);
  EXPECT_TRUE(c.col->enabled());
  EXPECT_FALSE(c.body->is_kinematic());
  EXPECT_TRUE(c.fire->active_self());
  EXPECT_FLOAT_EQ(c.body->velocity().y, 5) << "the blast's impulse throws it up";
  c.drive->CarBoom();
  EXPECT_EQ(w.player->EnemiesCount, enemies_count - 1) << "a car is destroyed once";
  // The whole track takes only 1.2 s, so a wreck that kept driving would have failed the level
  // long before this.
  w.run_for(4);
  EXPECT_FALSE(w.hud.level_failed->active_self()) << "a wreck never drives on to the end";
  EXPECT_EQ(c.drive->CurrenTrack, 0);
}

TEST(MovingCars, TheLastCarDestroyedCompletesTheLevel) {
  traffic_world w;
  car c = add_car(w, {0, 0, 0}, {{0, 0, 12}}, 0);
  w.start();
  w.gm->play();
  w.frames(1);
  // Without the guard's tag the car is the only enemy left, so its destruction can complete the
  // level.
  w.guard->set_tag("Untagged");
  c.drive->CarBoom();
  EXPECT_TRUE(w.gm->CheckLevelCompletion);
}

// The scene binds a shot on the car to its CarBoom, as Rush Hour does.
TEST(ShotBinding, AShotOnTheCarRunsItsBindingsOnce) {
  engine::component_registry registry;
  trackshot::register_traffic_components(registry);
  // The binding names its component and method as text, so the registry has to be in place before
  // the shot looks them up.
  engine::ui_system::set_registry(&registry);
  traffic_world w;
  car c = add_car(w, {0, 0, 0}, {{0, 0, 12}}, 0);
  auto& binding = c.root->add_component<trackshot::ShotBinding>();
  binding.OnShot.push_back({c.root, "MovingCars", "CarBoom", ""});
  w.start();
  w.gm->play();
  w.frames(1);
  trackshot::enemy_health* health = trackshot::shot_health(*c.root);
  ASSERT_EQ(health, &binding) << "a shot finds the binding on the car's root";
  trackshot::shoot_enemy(*health, false);
  EXPECT_TRUE(c.drive->IsDead);
  EXPECT_EQ(trackshot::shot_health(*c.root), nullptr) << "the wreck is no longer an enemy";
  binding.lose_health(10);
  EXPECT_TRUE(binding.IsShot);
  // The registry is a local of this test, so the shared pointer must not outlast it.
  engine::ui_system::set_registry(nullptr);
}

TEST(MoveTruck, EachPressDrivesToTheNextStopAndShowsTheControlThere) {
  traffic_world w;
  auto& truck = w.object("Truck", {0, 0, 0});
  auto& button = w.object("MoveButton");
  auto& t = truck.add_component<trackshot::MoveTruck>();
  t.MoveBtn = &button;
  t.RunSpeed = 5;
  t.WayTracks.emplace_back(&w.object("Stop0", {0, 0, 5}).get_transform());
  t.WayTracks.emplace_back(&w.object("Stop1", {5, 0, 5}).get_transform());
  w.start();
  w.frames(1);
  // RunSpeed falls to 0 at each stop, so the set speed is kept here for the next press to drive
  // with.
  EXPECT_FLOAT_EQ(t.StoreRunSpeed, 5);
  t.MoveToNextWaypoint();
  EXPECT_FALSE(button.active_self()) << "the control hides while the truck drives";
  w.run_for(0.5);
  EXPECT_NEAR(truck.get_transform().position().z, 2.5f, 0.1f);
  EXPECT_EQ(truck.get_transform().rotation(), engine::identity_rotation()) << "it does not turn";
  // With the first half second this makes 1.5 s, enough for 7.5 units against the 5 to the stop.
  w.run_for(1);
  EXPECT_TRUE(button.active_self());
  EXPECT_FALSE(t.MoveNow);
  EXPECT_EQ(t.CurrenTrack, 1);
  EXPECT_FLOAT_EQ(t.RunSpeed, 0);
  const vec3 first_stop = truck.get_transform().position();
  EXPECT_LT(engine::distance(first_stop, {0, 0, 5}), 1) << "it waits a unit short of the stop";
  w.run_for(1);
  EXPECT_EQ(truck.get_transform().position(), first_stop) << "and stays until the next press";
  t.MoveToNextWaypoint();
  w.run_for(1.5);
  EXPECT_EQ(t.CurrenTrack, 2);
  const vec3 last_stop = truck.get_transform().position();
  // The index is now 2, equal to the number of stops, so this press has no stop left to drive to.
  t.MoveToNextWaypoint();
  w.run_for(1);
  EXPECT_FALSE(button.active_self()) << "a press after the last stop hides the control";
  EXPECT_EQ(truck.get_transform().position(), last_stop) << "and the truck stays";
}

}  // namespace
