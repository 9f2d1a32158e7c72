/*
 * Flies a tracer through a small scene frame by frame and checks where it aims, how long it
 * travels and what becomes of its flash. The fixture places the eye, the wall and the tracer
 * before it starts the scene; the tests then set the streak's fields before the first run_frame(),
 * after which the target is already settled. Objects are looked up by path because both the flash
 * and the tracer get removed along the way.
 */
#include "platform/render/tracer.hpp"

#include <gtest/gtest.h>

#include "platform/physics/box_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene.hpp"

namespace {

constexpr float frame_dt = 1.0f / 60;

// A camera looking along +z at a wall 20 m away, and a tracer appearing at a muzzle below and
// to the right of the eye, pointing straight ahead.
struct Tracer : ::testing::Test {
  // The members below are created from the scene in their initialisers, so it has to be declared
  // first.
  engine::scene s;
  engine::game_object& eye = s.create_object("Eye");
  engine::game_object& shot = s.create_object("Tracer");
  engine::tracer& streak = shot.add_component<engine::tracer>();

  explicit Tracer(bool wall = true) {
    eye.set_tag("MainCamera");
    eye.get_transform().set_position({0, 1.7f, 0});
    eye.add_component<engine::camera>();
    if (wall) {
      auto& w = s.create_object("Wall");
      // The wall is 1 m thick around z = 20.5, so its near face, where the view centre meets it,
      // lies at z = 20.
      w.get_transform().set_position({0, 1.7f, 20.5f});
      w.add_component<engine::box_collider>().set_size({10, 10, 1});
    }
    shot.get_transform().set_position({0.2f, 1.5f, 0.5f});
    s.start();
  }
};

TEST_F(Tracer, LeavesItsFlashAtTheMuzzleForOneBriefMoment) {
  auto& flash = s.create_object("Flash", &shot);
  flash.get_transform().set_local_position({0, 0, 0.03f});
  streak.flash_seconds = 0.05f;
  s.run_frame(frame_dt);
  // The path has no parent in it: the flash must have left the tracer for the scene's root, at z =
  // 0.5 + 0.03.
  engine::game_object* left = s.find("/Flash");
  ASSERT_NE(left, nullptr) << "the flash stays where the shot left the muzzle";
  const engine::vec3 at = left->get_transform().position();
  EXPECT_NEAR(at.z, 0.53f, 1e-4);
  s.run_frame(frame_dt);
  ASSERT_NE(s.find("/Flash"), nullptr);
  EXPECT_EQ(s.find("/Flash")->get_transform().position(), at) << "it does not fly with the streak";
  // Six frames in all, twice the flash's 0.05 s, yet short of the 0.108 s that 19.5 m take at 180
  // m/s.
  for (int i = 0; i < 4; ++i) s.run_frame(frame_dt);  // 0.1 s after the shot
  EXPECT_EQ(s.find("/Flash"), nullptr);
  EXPECT_NE(s.find("/Tracer"), nullptr) << "the streak is still on its way";
}

TEST_F(Tracer, FliesFromTheMuzzleToWhereTheViewCentreMeetsAWallAndGoes) {
  s.run_frame(frame_dt);
  EXPECT_NEAR(streak.target().z, 20, 1e-3);
  EXPECT_NEAR(streak.target().x, 0, 1e-3);
  const engine::vec3 heading = shot.get_transform().forward();
  EXPECT_LT(heading.x, 0) << "it turns in toward the view centre";
  int frames = 1;
  float last_z = shot.get_transform().position().z;
  for (; frames < 60; ++frames) {
    s.run_frame(frame_dt);
    engine::game_object* still = s.find("/Tracer");  // `shot` dangles once it is removed
    if (!still) break;
    EXPECT_GT(still->get_transform().position().z, last_z) << "frame " << frames;
    last_z = still->get_transform().position().z;
  }
  EXPECT_EQ(s.find("/Tracer"), nullptr) << "gone once it arrives";
  // A frame covers 3 m and the path is about 19.5 m, some 6.5 steps; the bounds leave room for how
  // the first and last frames count.
  EXPECT_GE(frames, 6) << "it travels over several frames at 180 m/s";
  EXPECT_LE(frames, 9);
}

struct TracerInTheOpen : Tracer {
  // The wall has to be left out before the scene starts, so the choice goes through the base
  // constructor.
  TracerInTheOpen() : Tracer(false) {}
};

TEST_F(TracerInTheOpen, WithNothingInTheWayItFliesToTheEndOfItsRange) {
  streak.range = 30;
  s.run_frame(frame_dt);
  // The range counts from the eye at z = 0, not from the muzzle at z = 0.5.
  EXPECT_NEAR(streak.target().z, 30, 1e-3);
}

}  // namespace
