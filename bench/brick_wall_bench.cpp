// A 400-brick wall (20 courses of 20 bricks, laid by DWGBrickWall, each brick with its
// DWGPhysicsCheck) through whole scene frames, against the same bodies stepped straight on
// Bullet in the same run:
//
//   BM_WallCollapse/ours vs /bullet: the 50 frames (one second) after a blast frees every
//     brick: falling, tumbling, piling up.
//   BM_WallSettled/ours vs /bullet: a frame once every brick lies still and has frozen again
//     (kinematic), beside BM_EmptyScene: the same scene with the ground only.
//
// Frames are 0.02 s, one physics step each; "ours" is the whole frame (components, step,
// contacts, routines), "bullet" only stepSimulation.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "minigames/brick_wall/DWGBrickWall.hpp"
#include "minigames/brick_wall/DWGDestroyer.hpp"
#include "minigames/brick_wall/DWGPhysicsCheck.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace {

using engine::vec3;
using trackshot::DWG::DWGBrickWall;

constexpr float dt = 0.02f;
constexpr int side = 20;
constexpr int collapse_frames = 50;
constexpr vec3 blast_at{0, 2.5f, -0.6f};
constexpr float blast_radius = 9;
constexpr float blast_force = 800;
constexpr vec3 brick{0.5f, 0.25f, 0.3f};
constexpr float brick_mass = 2;

// The ground and a wall of side x side bricks at the origin.
std::unique_ptr<engine::scene> wall_scene(bool with_wall = true) {
  auto s = std::make_unique<engine::scene>();
  auto& ground = s->create_object("Ground");
  ground.get_transform().set_position({0, -0.5f, 0});
  ground.add_component<engine::box_collider>().set_size({60, 1, 60});
  if (with_wall) {
    auto& wall = s->create_object("Wall");
    auto& layout = wall.add_component<DWGBrickWall>();
    layout.Columns = layout.Rows = side;
    layout.BrickLength = brick.x;
    layout.BrickHeight = brick.y;
    layout.BrickDepth = brick.z;
    layout.BrickMass = brick_mass;
  }
  s->start();
  s->run_frame(dt);  // colliders switched on
  return s;
}

void blast(engine::scene& s) {
  auto& charge = s.create_object("Charge");
  charge.get_transform().set_position(blast_at);
  auto& d = charge.add_component<trackshot::DWG::DWGDestroyer>();
  d.radius = blast_radius;
  d.force = blast_force;
  d.ExplodeForce();
}

bool all_frozen(engine::scene& s) {
  for (const auto& c : s.find_components<trackshot::DWG::DWGPhysicsCheck>())
    if (!c->sleeping || !c->object().get_component<engine::rigid_body>()->is_kinematic()) return false;
  return true;
}

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }

// Bullet's own world with the same ground and bricks; `loose` bricks are dynamic and start
// with the push the blast gives them, the others are kinematic.
struct raw_wall {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape ground_shape{btVector3(30, 0.5f, 30)};
  btBoxShape brick_shape{bt(brick * 0.5f)};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> bricks;

  // `asleep`: kinematic bricks left to Bullet's deactivation instead of kept active.
  raw_wall(const std::vector<btTransform>& poses, bool loose, bool asleep = false) {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    ground.setCollisionShape(&ground_shape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&ground, 2, 1 | 32);
    btVector3 inertia(0, 0, 0);
    if (loose) brick_shape.calculateLocalInertia(brick_mass, inertia);
    for (const btTransform& pose : poses) {
      auto rb = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(loose ? brick_mass : 0, nullptr, &brick_shape, inertia));
      rb->setWorldTransform(pose);
      if (loose) {
        const vec3 at{pose.getOrigin().x(), pose.getOrigin().y(), pose.getOrigin().z()};
        const vec3 away = at - blast_at;
        const float d = std::max(0.0f, glm::length(away) - 0.25f);
        rb->setLinearVelocity(bt(glm::normalize(away) * (blast_force * (1 - d / blast_radius) * dt / brick_mass)));
        world.addRigidBody(rb.get(), 1, -1);
      } else {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(asleep ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        world.addRigidBody(rb.get(), 4, 1);
      }
      bricks.push_back(std::move(rb));
    }
  }
  ~raw_wall() {
    for (auto& b : bricks) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
};

std::vector<btTransform> brick_poses(engine::scene& s) {
  std::vector<btTransform> out;
  for (const auto& c : s.find_components<trackshot::DWG::DWGPhysicsCheck>()) {
    const engine::transform& t = c->get_transform();
    const engine::quat q = t.rotation();
    out.emplace_back(btQuaternion(q.x, q.y, q.z, q.w), bt(t.position()));
  }
  return out;
}

void BM_WallCollapse_ours(benchmark::State& state) {
  std::uint64_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = wall_scene();
    blast(*s);
    state.ResumeTiming();
    for (int k = 0; k < collapse_frames; ++k) {
      if (k == collapse_frames - 10) allocs -= bench_support::allocations();
      s->run_frame(dt);
    }
    allocs += bench_support::allocations();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = collapse_frames;
  state.counters["allocs_per_late_frame"] = double(allocs) / double(state.iterations() * 10);
}
BENCHMARK(BM_WallCollapse_ours)->Unit(benchmark::kMillisecond);

void BM_WallCollapse_bullet(benchmark::State& state) {
  auto layout = wall_scene();
  const std::vector<btTransform> poses = brick_poses(*layout);
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<raw_wall>(poses, true);
    state.ResumeTiming();
    for (int k = 0; k < collapse_frames; ++k) w->world.stepSimulation(dt, 1, dt);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = collapse_frames;
}
BENCHMARK(BM_WallCollapse_bullet)->Unit(benchmark::kMillisecond);

// The collapsed wall once every brick has frozen where it lies.
std::unique_ptr<engine::scene> settled_scene() {
  auto s = wall_scene();
  blast(*s);
  for (int k = 0; k < 3000 && !all_frozen(*s); ++k) s->run_frame(dt);
  return s;
}

void BM_WallSettled_ours(benchmark::State& state) {
  auto s = settled_scene();
  state.counters["frozen"] = all_frozen(*s) ? 1 : 0;
  s->run_frame(dt);
  const auto allocs = bench_support::allocations();
  for (auto _ : state) s->run_frame(dt);
  state.counters["allocs_per_frame"] = double(bench_support::allocations() - allocs) / double(state.iterations());
}
BENCHMARK(BM_WallSettled_ours)->Unit(benchmark::kMicrosecond);

// The same frozen bricks with their rest checks switched off: the engine's share alone.
void BM_WallSettled_ours_unwatched(benchmark::State& state) {
  auto s = settled_scene();
  for (const auto& c : s->find_components<trackshot::DWG::DWGPhysicsCheck>()) c->set_enabled(false);
  s->run_frame(dt);
  for (auto _ : state) s->run_frame(dt);
}
BENCHMARK(BM_WallSettled_ours_unwatched)->Unit(benchmark::kMicrosecond);

void BM_WallSettled_bullet(benchmark::State& state) {
  auto s = settled_scene();
  raw_wall w(brick_poses(*s), false);
  w.world.stepSimulation(dt, 1, dt);
  for (auto _ : state) w.world.stepSimulation(dt, 1, dt);
}
BENCHMARK(BM_WallSettled_bullet)->Unit(benchmark::kMicrosecond);

// What the frozen bricks would cost Bullet if kinematic bodies that do not move were let sleep.
void BM_WallSettled_bullet_asleep(benchmark::State& state) {
  auto s = settled_scene();
  raw_wall w(brick_poses(*s), false, true);
  w.world.stepSimulation(dt, 1, dt);
  for (auto _ : state) w.world.stepSimulation(dt, 1, dt);
}
BENCHMARK(BM_WallSettled_bullet_asleep)->Unit(benchmark::kMicrosecond);

void BM_EmptyScene_ours(benchmark::State& state) {
  auto s = wall_scene(false);
  for (auto _ : state) s->run_frame(dt);
}
BENCHMARK(BM_EmptyScene_ours)->Unit(benchmark::kMicrosecond);

}  // namespace
