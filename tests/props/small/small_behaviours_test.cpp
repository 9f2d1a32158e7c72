// The small behaviours: the spinner, the billboard, the detacher, the per-level walk, the cursor
// and the desktop test spawner.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/PlayerScript.hpp"
#include "props/small/ChangePlayerAlgos.hpp"
#include "props/small/CursorChanger.hpp"
#include "props/small/LookAtCamera.hpp"
#include "props/small/Rotate.hpp"
#include "props/small/Test.hpp"
#include "props/small/Unparent.hpp"

namespace {

using engine::vec3;
constexpr float frame_dt = 1.0f / 60.0f;

void run(engine::scene& s, int frames) {
  for (int i = 0; i < frames; ++i) s.run_frame(frame_dt);
}

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// doubling: 90 degrees apart gives 0.707, then 45, then 90. The absolute value treats q and -q as
// the same rotation, and the cap at 1 keeps a rounding error from turning acos into NaN.
float angle_between(engine::quat a, engine::quat b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(Rotate, SpinsAboutItsOwnAxesInTheOrderXYZ) {
  struct row {
    bool x, y, z;
    float speed;
  };
  for (const row r : {row{false, false, false, 10}, row{false, false, true, 10}, row{true, true, false, 30}}) {
    engine::scene s;
    auto& o = s.create_object("Spinner");
    // A starting yaw makes the object's own X and Z axes differ from the world's, so turning about
    // the wrong set would show.
    o.get_transform().set_euler_angles({0, 30, 0});
    auto& spin = o.add_component<trackshot::Rotate>();
    spin.RotateX = r.x;
    spin.RotateY = r.y;
    spin.RotateZ = r.z;
    spin.speed = r.speed;
    s.start();
    // The reference: the same local turns, one frame at a time.
    engine::game_object& ref = s.create_object("Reference");
    ref.get_transform().set_euler_angles({0, 30, 0});
    for (int i = 0; i < 60; ++i) {
      s.run_frame(frame_dt);
      // Read after run_frame, so the reference turns by the delta of the frame the spinner has
      // just had. At speed 30 that is about 0.5 degrees a frame.
      const float step = r.speed * s.clock().frame_delta();
      // Turns about different axes do not commute, so these three lines must keep the X, Y, Z
      // order.
      if (r.x) ref.get_transform().rotate({step, 0, 0});
      if (r.y) ref.get_transform().rotate({0, step, 0});
      if (r.z) ref.get_transform().rotate({0, 0, step});
    }
    EXPECT_LT(angle_between(o.get_transform().rotation(), ref.get_transform().rotation()), 0.01f);
    if (!r.x && !r.y && !r.z) {
      EXPECT_EQ(o.get_transform().euler_angles().y, 30) << "all flags off: nothing moves";
    }
    if (r.z && !r.x && !r.y) {
      EXPECT_NEAR(o.get_transform().local_euler_angles().z, 10, 0.05f) << "the defaults: 10 degrees a second about Z";
    }
  }
}

TEST(LookAtCamera, MirrorsOnceAndFacesTheMainCamera) {
  engine::scene s;
  auto& cam = s.create_object("Camera");
  cam.set_tag("MainCamera");
  cam.add_component<engine::camera>();
  cam.get_transform().set_position({5, 2, -5});
  auto& sign = s.create_object("Sign");
  sign.get_transform().set_position({0, 2, 0});
  sign.add_component<trackshot::LookAtCamera>();
  s.start();
  // Two frames, because a mirror applied on each of them would bring the X scale back to 1.
  run(s, 2);
  EXPECT_EQ(sign.get_transform().local_scale(), vec3(-1, 1, 1));
  // Camera minus sign, (5, 2, -5) - (0, 2, 0). Both stand at the same height, so the direction is
  // level.
  const vec3 to_cam = glm::normalize(vec3(5, 0, -5));
  EXPECT_NEAR(glm::dot(sign.get_transform().forward(), to_cam), 1, 1e-4f);
  cam.get_transform().set_position({-5, 2, 0});
  run(s, 1);
  EXPECT_NEAR(glm::dot(sign.get_transform().forward(), vec3(-1, 0, 0)), 1, 1e-4f) << "it follows every frame";
}

TEST(Unparent, DetachesEveryChildKeepingItsWorldPose) {
  engine::scene s;
  auto& holder = s.create_object("Holder");
  // The holder is moved and turned so that local and world positions differ; a detach that kept
  // local values would leave A at (0, 0, 2).
  holder.get_transform().set_position({10, 0, 0});
  holder.get_transform().set_euler_angles({0, 90, 0});
  auto& a = s.create_object("A", &holder);
  a.get_transform().set_local_position({0, 0, 2});
  auto& b = s.create_object("B", &holder);
  b.get_transform().set_local_position({1, 0, 0});
  // Taken before the scene starts, while A still hangs under the holder.
  const vec3 a_at = a.get_transform().position();
  auto& u = holder.add_component<trackshot::Unparent>();
  auto& empty = s.create_object("Empty").add_component<trackshot::Unparent>();
  s.start();
  run(s, 1);
  // Stops the test here on a wrong size, since the next lines index the list. They also expect the
  // children in the order they were created.
  ASSERT_EQ(u.WayTracks.size(), 2u);
  EXPECT_EQ(u.WayTracks[0].get(), &a.get_transform());
  EXPECT_EQ(u.WayTracks[1].get(), &b.get_transform());
  EXPECT_EQ(a.get_transform().parent(), nullptr);
  EXPECT_EQ(b.get_transform().parent(), nullptr);
  EXPECT_TRUE(holder.get_transform().children().empty());
  EXPECT_NEAR(glm::distance(a.get_transform().position(), a_at), 0, 1e-5f);
  EXPECT_TRUE(empty.WayTracks.empty());
}

// Two players are needed to tell the targets apart: the walk goes to the player the component
// refers to, while the speed goes to the singleton, here a different object.
TEST(ChangePlayerAlgos, GivesTheLevelsWalkToItsPlayerAndSpeedToTheSingleton) {
  for (const char* walk : {"Sneak", ""}) {
    engine::scene s;
    auto& level_player = s.create_object("LevelPlayer").add_component<trackshot::PlayerScript>();
    level_player.walk = "Walk";
    auto& latest = s.create_object("Player").add_component<trackshot::PlayerScript>();
    // Both speeds start at 3, so a component that set just one of them would be caught.
    latest.WalkingSpeed = latest.StoreWalkingSpeed = 3;
    auto& change = s.create_object("Change").add_component<trackshot::ChangePlayerAlgos>();
    change.player = &level_player;
    change.MoveSpeed = 0.6f;
    change.Walk = walk;
    s.start();
    run(s, 1);
    EXPECT_EQ(level_player.walk, walk);
    EXPECT_FLOAT_EQ(latest.WalkingSpeed, 0.6f) << "the singleton is the last player created";
    EXPECT_FLOAT_EQ(latest.StoreWalkingSpeed, 0.6f);
  }
}

TEST(CursorChanger, HandsThePictureToTheWindowTopRowFirst) {
  auto picture = std::make_shared<engine::texture>(2, 2, engine::color32{0, 0, 0, 0});
  // Texture rows count up from the bottom, so y = 1 is the upper row of this 2x2 picture. The
  // cursor's bytes start at the top, which puts this red pixel in bytes 0 to 3.
  picture->set_pixel32(0, 1, {255, 0, 0, 255});  // top-left
  // Registered before the scene starts, because the component knows the picture by name alone.
  engine::texture_library::shared().put("test_cursor.png", picture);
  engine::scene s;
  s.create_object("Cursor").add_component<trackshot::CursorChanger>().cursor = "test_cursor.png";
  const std::uint64_t before = engine::input_state::of(s).cursor().revision;
  s.start();
  run(s, 1);
  const engine::cursor_image& c = engine::input_state::of(s).cursor();
  EXPECT_GT(c.revision, before);
  ASSERT_EQ(c.width, 2);
  // 2 x 2 pixels of 4 bytes each; asserted because the bytes are indexed below.
  ASSERT_EQ(c.rgba.size(), 16u);
  EXPECT_EQ(c.rgba[0], 255) << "the first pixel written is the top-left one";
  EXPECT_EQ(c.rgba[3], 255);
  EXPECT_EQ(c.hot_x, 0);
  EXPECT_EQ(c.hot_y, 0);
}

TEST(TestSpawner, SpawnsOnlyOnTheFrameSpaceGoesDownWithinItsBoundsForFiveSeconds) {
  // The fixed seed makes the spawn positions the same on every run.
  engine::scene s(engine::scene_services{}, 3);
  auto& original = s.create_object("Thing");
  s.make_template(original);
  auto& spawner = s.create_object("Spawner").add_component<trackshot::Test>();
  spawner.testObject = &original;
  s.start();
  engine::input_state& in = engine::input_state::of(s);
  // Counts copies alone: the original has the same name, but as a template it is not visited,
  // which is why one press gives 1 and the end gives 0.
  auto count = [&] {
    int n = 0;
    s.for_each_object([&](engine::game_object& o) { n += o.name() == "Thing"; });
    return n;
  };
  in.set_key("space", true);
  run(s, 10);  // held: one copy only
  EXPECT_EQ(count(), 1);
  in.set_key("space", false);
  // A frame with the key up is needed before the next press can count as going down.
  run(s, 1);
  std::set<int> xs, ys, zs;
  // Each press takes two frames, so the 300 frames a copy lives hold about 150 presses, and the
  // earliest copies are gone before the loop ends.
  for (int i = 0; i < 200; ++i) {
    in.set_key("space", true);
    run(s, 1);
    in.set_key("space", false);
    run(s, 1);
  }
  s.for_each_object([&](engine::game_object& o) {
    if (o.name() != "Thing") return;
    const vec3 p = o.get_transform().position();
    // The cast loses nothing, as the positions are whole numbers. The sets are sorted, so begin
    // and rbegin below give the smallest and largest value.
    xs.insert(int(p.x));
    ys.insert(int(p.y));
    zs.insert(int(p.z));
    EXPECT_EQ(p, glm::round(p)) << "whole units";
    EXPECT_EQ(o.get_transform().rotation(), engine::quat(1, 0, 0, 0));
  });
  EXPECT_GE(*xs.begin(), -20);
  EXPECT_LE(*xs.rbegin(), 19);
  EXPECT_GE(*ys.begin(), -15);
  EXPECT_LE(*ys.rbegin(), 14);
  EXPECT_GE(*zs.begin(), 0);
  EXPECT_LE(*zs.rbegin(), 29);
  // 402 frames have passed: only the copies of the last 5 seconds (300 frames) remain.
  EXPECT_LE(count(), 151);
  // 320 frames are about 5.3 seconds, enough for the youngest copy to expire.
  run(s, 320);
  EXPECT_EQ(count(), 0) << "every copy goes 5 seconds after it came";
}

}  // namespace
