// Cost of a frame of Ridge, the sniper level, while ten of its enemies settle as ragdolls
// (thirty loose bodies tumbling down the valley and off the crag), side by side with one physics
// step of that same scene alone, and with the same bodies and the scene's static colliders
// stepped straight on Bullet in a world of their own. Each measurement starts from a fresh load of the game scene: the player
// halted at the perch, then ten enemies killed at once as the rifle kills them.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "bench/game_level.hpp"
#include "modes/sniper/sniper_kill.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/collider.hpp"

namespace {

constexpr int ridge = 5;
// The player reaches the perch and the scope's first frame has run.
constexpr int warm_up_frames = 60;
// Three seconds: the bodies fall, bounce and come to rest.
constexpr int measured_frames = 3 * 60;
constexpr int ragdolls = 10;
// The one lookout left standing, so the level is neither won nor lost while it is measured.
constexpr std::string_view survivor = "rg_lookout_1";

struct ridge_with_ragdolls : bench_support::game_level {
  int freed_bodies = 0;

  ridge_with_ragdolls() : game_level(ridge) {
    step(warm_up_frames);
    engine::scene& s = runner->current();
    const engine::game_object* keep = s.find_by_id(survivor);
    int killed = 0;
    for (const engine::Ref<engine::game_object>& e : s.find_with_tag("Enemy")) {
      if (e.get() == keep || killed == ragdolls) continue;
      trackshot::sniper_kill(*e);
      freed_bodies += static_cast<int>(e->get_components_in_children<engine::rigid_body>().size());
      ++killed;
    }
    if (killed != ragdolls) throw std::runtime_error("Ridge has fewer enemies than the benchmark kills");
  }
};

void report(benchmark::State& state, std::uint64_t allocations_before, std::int64_t calls, const ridge_with_ragdolls& r) {
  state.counters["allocs_per_call"] =
      double(bench_support::allocations() - allocations_before) / double(calls ? calls : 1);
  state.counters["ragdoll_bodies"] = r.freed_bodies;
  state.counters["objects"] = double(r.runner->current().object_count());
}

void BM_RidgeFrameWithRagdolls(benchmark::State& state) {
  ridge_with_ragdolls r;
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    r.runner->step();
    ++frames;
  }
  report(state, before, frames, r);
}

void BM_RidgePhysicsStepWithRagdolls(benchmark::State& state) {
  ridge_with_ragdolls r;
  engine::scene& s = r.runner->current();
  engine::physics_world& world = engine::physics_world::of(s);
  const float step = s.clock().fixed_delta();
  const auto before = bench_support::allocations();
  std::int64_t steps = 0;
  for (auto _ : state) {
    world.physics_step(s, step);
    ++steps;
  }
  report(state, before, steps, r);
}

btVector3 bt(engine::vec3 v) { return {v.x, v.y, v.z}; }

// The same thirty bodies at the same poses and masses, and the scene's solid static colliders
// as boxes of their bounds, in a Bullet world of their own.
struct raw_ragdolls {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  explicit raw_ragdolls(engine::scene& s) {
    world.setGravity({0, -9.81f, 0});
    for (const auto& c : s.find_components<engine::collider>()) {
      if (c->is_trigger() || !c->is_active_and_enabled()) continue;
      engine::rigid_body* body = c->attached_rigidbody();
      if (body && body->is_kinematic()) continue;
      const engine::bounds b = c->bounds();
      auto shape = std::make_unique<btBoxShape>(bt(b.extents));
      if (body) {
        add_body(std::move(shape), b.center, body->mass());
      } else {
        add_static(std::move(shape), b.center);
      }
    }
  }
  ~raw_ragdolls() {
    for (auto& o : objects) {
      if (auto* rb = btRigidBody::upcast(o.get()))
        world.removeRigidBody(rb);
      else
        world.removeCollisionObject(o.get());
    }
  }
  void add_static(std::unique_ptr<btCollisionShape> shape, engine::vec3 at) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    world.addCollisionObject(o.get(), 2, 1);
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
  void add_body(std::unique_ptr<btCollisionShape> shape, engine::vec3 at, float mass) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    auto rb = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape.get(), inertia));
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    world.addRigidBody(rb.get(), 1, -1);
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(rb));
  }
  [[nodiscard]] int bodies() const { return world.getNumCollisionObjects(); }
};

void BM_RagdollsStepBullet(benchmark::State& state) {
  ridge_with_ragdolls r;
  raw_ragdolls w(r.runner->current());
  for (auto _ : state) w.world.stepSimulation(0.02f, 1, 0.02f);
  state.counters["ragdoll_bodies"] = r.freed_bodies;
  state.counters["bullet_objects"] = w.bodies();
}

BENCHMARK(BM_RidgeFrameWithRagdolls)->Iterations(measured_frames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RidgePhysicsStepWithRagdolls)->Iterations(measured_frames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RagdollsStepBullet)->Iterations(measured_frames)->Unit(benchmark::kMicrosecond);

}  // namespace
