// Cost of a frame of Chopper, the gunner level, in play: the helicopter flying its track with its
// rotors turning and guns flashing, the mounted gun held on fire (a ray cast and a kick per
// shot), the countdown strip sliding; side by side with one physics step of the same scene
// alone, and with the scene's solid colliders as boxes stepped straight on Bullet with the gun's
// ray cast. The helicopter is given health enough to stay up for the whole measurement.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "bench/game_level.hpp"
#include "modes/gunner/AkShooting.hpp"
#include "modes/gunner/HelicopterController.hpp"
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"

namespace {

constexpr int chopper = 9;
constexpr int warm_up_frames = 60;
// 20 s of the 35 s countdown: the level is neither won nor lost while it is measured.
constexpr int measured_frames = 20 * 60;

struct chopper_in_play : bench_support::game_level {
  chopper_in_play() : game_level(chopper) {
    const trackshot::RotaryWingCrashBehaviour* crash =
        trackshot::RotaryWingCrashBehaviour::instance.get();
    if (!crash || !trackshot::AkShooting::instance)
      throw std::runtime_error("Chopper has no helicopter or gun");
    crash->object().get_component<trackshot::HelicopterController>()->Health = 1e9f;
    runner->current().dispatch([] { trackshot::AkShooting::instance->StartShoot(); });
    step(warm_up_frames);
  }
};

void report(benchmark::State& state, std::uint64_t allocations_before, std::int64_t calls,
            engine::scene& s) {
  state.counters["allocs_per_call"] =
      double(bench_support::allocations() - allocations_before) / double(calls ? calls : 1);
  state.counters["objects"] = double(s.object_count());
}

void BM_ChopperFrame(benchmark::State& state) {
  chopper_in_play c;
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    c.runner->step();
    ++frames;
  }
  report(state, before, frames, c.runner->current());
}

void BM_ChopperPhysicsStep(benchmark::State& state) {
  chopper_in_play c;
  engine::scene& s = c.runner->current();
  engine::physics_world& world = engine::physics_world::of(s);
  const float step = s.clock().fixed_delta();
  const auto before = bench_support::allocations();
  std::int64_t steps = 0;
  for (auto _ : state) {
    world.physics_step(s, step);
    ++steps;
  }
  report(state, before, steps, s);
}

btVector3 bt(engine::vec3 v) { return {v.x, v.y, v.z}; }

// The scene's solid colliders as boxes of their bounds, in a Bullet world of their own.
struct raw_chopper {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  explicit raw_chopper(engine::scene& s) {
    world.setGravity({0, -9.81f, 0});
    for (const auto& c : s.find_components<engine::collider>()) {
      if (c->is_trigger() || !c->is_active_and_enabled()) continue;
      const engine::bounds b = c->bounds();
      auto shape = std::make_unique<btBoxShape>(bt(b.extents));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape.get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(b.center)));
      world.addCollisionObject(o.get());
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(o));
    }
  }
  ~raw_chopper() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_ChopperStepBulletWithRay(benchmark::State& state) {
  chopper_in_play c;
  raw_chopper w(c.runner->current());
  const engine::transform& gun = trackshot::AkShooting::instance->FpsCamera->get_transform();
  const btVector3 from = bt(gun.position());
  const btVector3 to = bt(gun.position() + gun.forward() * 1000.0f);
  for (auto _ : state) {
    w.world.stepSimulation(0.02f, 1, 0.02f);
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    w.world.rayTest(from, to, hit);
    benchmark::DoNotOptimize(hit.m_closestHitFraction);
  }
  state.counters["bullet_objects"] = w.world.getNumCollisionObjects();
}

BENCHMARK(BM_ChopperFrame)->Iterations(measured_frames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChopperPhysicsStep)->Iterations(measured_frames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChopperStepBulletWithRay)->Iterations(measured_frames)->Unit(benchmark::kMicrosecond);

}  // namespace
