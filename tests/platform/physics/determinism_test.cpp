// The same scene, stepped the same way, gives bit-identical poses: in one process and in a
// fresh process (this test binary started again), so a retried level replays exactly.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "tests/platform/physics/physics_fixture.hpp"

using namespace physics_test;

namespace {

// Every pose as its float bits, so two runs compare exactly.
std::vector<std::uint32_t> pose_bits(const std::vector<engine::transform*>& bodies) {
  std::vector<std::uint32_t> bits;
  for (const engine::transform* t : bodies) {
    const vec3 p = t->position();
    const engine::quat r = t->rotation();
    for (float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w}) {
      std::uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      bits.push_back(u);
    }
  }
  return bits;
}


constexpr const char* child_output = "TRACKSHOT_PHYSICS_POSES_OUT";

// A pile of tumbling boxes, balls and capsules on a slab, with a kinematic paddle sweeping
// through and a few of them switching kind on the way: every pose, as raw bits.
std::vector<std::uint32_t> run_pile() {
  engine::scene s;
  auto& ground = s.create_object("Ground");
  ground.get_transform().set_position({0, -0.5f, 0});
  ground.add_component<engine::box_collider>().set_size({30, 1, 30});
  std::vector<engine::transform*> moving;
  for (int i = 0; i < 36; ++i) {
    auto& o = s.create_object("Piece" + std::to_string(i));
    o.get_transform().set_position({float(i % 4) * 0.7f - 1, 1 + float(i / 4) * 0.9f, float(i % 3) * 0.4f});
    o.get_transform().set_rotation(engine::euler(float(i) * 17, float(i) * 31, float(i) * 7));
    if (i % 3 == 0) {
      o.add_component<engine::box_collider>().set_size({0.6f, 0.4f, 0.8f});
    } else if (i % 3 == 1) {
      o.add_component<engine::sphere_collider>().set_radius(0.3f);
    } else {
      auto& c = o.add_component<engine::capsule_collider>();
      c.set_radius(0.2f);
      c.set_height(0.9f);
    }
    o.add_component<engine::rigid_body>().set_mass(1 + float(i % 5));
    moving.push_back(&o.get_transform());
  }
  auto& paddle = s.create_object("Paddle");
  paddle.add_component<engine::box_collider>().set_size({0.3f, 2, 4});
  paddle.add_component<engine::rigid_body>().set_is_kinematic(true);
  s.start();
  for (int k = 0; k < 240; ++k) {
    paddle.get_transform().set_position({-4 + 0.04f * float(k), 0.8f, 0});
    if (k == 120)
      for (int i = 0; i < 36; i += 7) moving[std::size_t(i)]->object().get_component<engine::rigid_body>()->set_is_kinematic(true);
    if (k == 150)
      for (int i = 0; i < 36; i += 7) moving[std::size_t(i)]->object().get_component<engine::rigid_body>()->set_is_kinematic(false);
    s.run_frame(step_dt);
  }
  return pose_bits(moving);
}

// Sways a figure's upper body and head the way an animation does, late in every frame.
class sway : public engine::behaviour<sway> {
 public:
  static constexpr std::string_view component_name = "Sway";
  engine::transform* torso = nullptr;
  engine::transform* head = nullptr;
  int frame = 0;
  void on_late_frame() override {
    if (!torso->object().get_component<engine::rigid_body>()->is_kinematic()) return;
    const float t = float(++frame);
    torso->set_local_rotation(engine::euler(0, 3 * t, 0));
    head->set_local_position({0.05f * std::sin(t * 0.7f), 0.6f, 0.04f * t});
  }
};

// A kinematic figure (legs, torso, a head collider carried by the torso) sways, then falls
// apart as a ragdoll among loose boxes; `look` casts rays between frames, as an onlooker reading
// the screen would. Frames run faster than the fixed step, so some frames have no step and a
// ray between them sees poses the step never does. Every pose, as raw bits.
std::vector<std::uint32_t> run_ragdoll(bool look) {
  engine::scene s;
  auto& ground = s.create_object("Ground");
  ground.get_transform().set_position({0, -0.5f, 0});
  ground.add_component<engine::box_collider>().set_size({20, 1, 20});
  auto& legs = s.create_object("Legs");
  legs.get_transform().set_position({0, 0.5f, 0});
  legs.add_component<engine::box_collider>().set_size({0.4f, 1, 0.3f});
  legs.add_component<engine::rigid_body>().set_is_kinematic(true);
  auto& torso = s.create_object("Torso");
  torso.get_transform().set_parent(&legs.get_transform(), false);
  torso.get_transform().set_local_position({0, 0.9f, 0});
  torso.add_component<engine::box_collider>().set_size({0.5f, 0.7f, 0.3f});
  torso.add_component<engine::rigid_body>().set_is_kinematic(true);
  auto& head = s.create_object("Head");
  head.get_transform().set_parent(&torso.get_transform(), false);
  head.add_component<engine::sphere_collider>().set_radius(0.15f);
  auto& anim = legs.add_component<sway>();
  anim.torso = &torso.get_transform();
  anim.head = &head.get_transform();
  std::vector<engine::transform*> watched{&legs.get_transform(), &torso.get_transform(), &head.get_transform()};
  for (int i = 0; i < 6; ++i) {
    auto& o = s.create_object("Box" + std::to_string(i));
    o.get_transform().set_position({0.3f * float(i % 3) - 0.3f, 0.25f + 0.5f * float(i / 3), 0.45f});
    o.add_component<engine::box_collider>().set_size({0.3f, 0.3f, 0.3f});
    o.add_component<engine::rigid_body>();
    watched.push_back(&o.get_transform());
  }
  s.start();
  for (int k = 0; k < 120; ++k) {
    if (k == 40)
      for (auto* body : {&legs, &torso}) {
        auto rb = body->get_component<engine::rigid_body>();
        rb->set_is_kinematic(false);
        rb->add_force({0.5f, 0, 2}, engine::force_mode::velocity_change);
      }
    s.run_frame(1.0f / 60.0f);  // some frames have no physics step
    if (look) {
      engine::raycast_hit hit;
      (void)engine::raycast(s, {0, 1.2f, -3}, {0, 0, 1}, hit);
    }
  }
  return pose_bits(watched);
}

TEST(PhysicsDeterminism, RaysCastBetweenFramesLeaveWhatTheStepGivesUnchanged) {
  EXPECT_EQ(run_ragdoll(true), run_ragdoll(false));
}

TEST(PhysicsDeterminism, TwoRunsInOneProcessGiveBitIdenticalPoses) {
  const auto first = run_pile();
  const auto second = run_pile();
  EXPECT_EQ(first, second);
}

TEST(PhysicsDeterminism, ARunInAFreshProcessGivesBitIdenticalPoses) {
  if (const char* out = std::getenv(child_output)) {
    // The fresh process: write the poses for the one that started it.
    const auto bits = run_pile();
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(bits.data()), std::streamsize(bits.size() * 4));
    return;
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("trackshot_poses_" + std::to_string(getpid()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(child_output, file.c_str(), 1);
    const char* filter = "--gtest_filter=PhysicsDeterminism.ARunInAFreshProcessGivesBitIdenticalPoses";
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execl("/proc/self/exe", "trackshot_tests", filter, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fresh process failed";
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> raw{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(file);
  std::vector<std::uint32_t> theirs(raw.size() / 4);
  std::memcpy(theirs.data(), raw.data(), theirs.size() * 4);
  EXPECT_EQ(theirs, run_pile());
}

}  // namespace
