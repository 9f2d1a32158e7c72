// Ray casts and simulation steps through the engine's physics layer, each against the same work
// done straight on Bullet in the same kind of world, so the layer's overhead can be read off.
//
//   BM_Raycast10k/ours vs /bullet: 10,000 closest-hit rays among 1,000 static boxes.
//   BM_Step500Boxes/ours vs /bullet: 100 steps of 500 boxes dropped in a pile on a slab, with
//     write-back to transforms and contact events on our side.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "platform/math/random_source.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene.hpp"

namespace {

using engine::vec3;

// Each engine benchmark and its Bullet twin take their input from the same helpers, so both get
// identical boxes, rays and pile positions. The ray pair builds its world once, outside the timed
// loop, and casts the same list of rays on each iteration. The step pair builds a new world for
// each iteration with the clock paused, since stepping moves the pile. The hit_share counter of
// the two ray runs shows whether they found hits equally often.
constexpr int box_count = 1000;
constexpr int ray_count = 10000;
constexpr int pile_count = 500;
constexpr int steps_per_run = 100;
constexpr float dt = 0.02f;

struct placed_box {
  vec3 position;
  vec3 size;
};
struct ray {
  vec3 origin;
  vec3 direction;
};

// The fixed seed gives the same boxes on every call, which keeps the two worlds alike. Values in
// braces are evaluated left to right, so the order of the draws is fixed too.
std::vector<placed_box> scatter_boxes() {
  engine::random_source r(7);
  std::vector<placed_box> out;
  for (int i = 0; i < box_count; ++i)
    out.push_back({{r.range(-50.0f, 50.0f), r.range(0.0f, 20.0f), r.range(-50.0f, 50.0f)},
                   {r.range(1.0f, 3.0f), r.range(1.0f, 3.0f), r.range(1.0f, 3.0f)}});
  return out;
}

std::vector<ray> scatter_rays() {
  engine::random_source r(11);
  std::vector<ray> out;
  for (int i = 0; i < ray_count; ++i) {
    const vec3 d{r.range(-1.0f, 1.0f), r.range(-0.3f, 0.3f), r.range(-1.0f, 1.0f)};
    // A zero vector can't be normalised, so it becomes +x. Unit length matters because the Bullet
    // side multiplies the direction by 100 to get the ray's end.
    out.push_back({{r.range(-50.0f, 50.0f), r.range(0.0f, 20.0f), r.range(-50.0f, 50.0f)},
                   glm::length(d) > 0 ? glm::normalize(d) : vec3{1, 0, 0}});
  }
  return out;
}

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }

// Bullet's own world, set up as the engine's backend sets up its world.
struct raw_world {
  // Declaration order matters: the dispatcher needs config, and world needs the four parts above
  // it. Destruction runs in reverse, so objects go before the shapes they point to.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  raw_world() {
    world.setGravity({0, -9.81f, 0});
    // Lets Bullet refresh the bounds of active objects only, so the sleeping static boxes cost
    // nothing here during a step.
    world.setForceUpdateAllAabbs(false);
  }
  // Empties the world while the objects still exist, since they are destroyed before it. Bodies
  // need removeRigidBody because Bullet keeps a list of them besides its list of collision
  // objects.
  ~raw_world() {
    for (auto& o : objects) {
      if (auto* rb = btRigidBody::upcast(o.get())) {
        world.removeRigidBody(rb);
      } else {
        world.removeCollisionObject(o.get());
      }
    }
  }
  void add_static(vec3 at, vec3 size) {
    // btBoxShape takes half extents: a side of 3 becomes 1.5.
    shapes.push_back(std::make_unique<btBoxShape>(bt(size * 0.5f)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    // Bullet computes the broadphase bounds when the object is added, so shape and pose must be
    // set before that.
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    o->setActivationState(ISLAND_SLEEPING);
    // The mask leaves out the statics' own group 2, so they form no pairs with each other, while
    // bodies of group 1 still collide with them.
    world.addCollisionObject(o.get(), 2, 1 | 32);
    objects.push_back(std::move(o));
  }
  void add_dynamic(vec3 at, vec3 size) {
    shapes.push_back(std::make_unique<btBoxShape>(bt(size * 0.5f)));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(1, inertia);
    auto rb = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, shapes.back().get(), inertia));
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(at)));
    // Bullet scales angular velocity by (1 - damping)^dt in each step. This value makes that
    // factor exactly 1 / (1 + 0.05 * dt): at dt = 0.02 the damping is about 0.0488 and the factor
    // 1 / 1.001.
    rb->setDamping(0, 1 - std::pow(1 / (1 + 0.05f * dt), 1 / dt));
    world.addRigidBody(rb.get(), 1, -1);
    objects.push_back(std::move(rb));
  }
};

void BM_Raycast10k_ours(benchmark::State& state) {
  engine::scene s;
  for (const placed_box& b : scatter_boxes()) {
    auto& o = s.create_object("box");
    o.get_transform().set_position(b.position);
    o.add_component<engine::box_collider>().set_size(b.size);
  }
  s.start();
  s.run_frame(dt);
  const auto rays = scatter_rays();
  engine::raycast_hit hit;
  int hits = 0;
  // Adds 0 whether it hits or not, so hit_share stays exact; being ahead of the baseline below,
  // its allocations aren't counted.
  hits += engine::raycast(s, rays[0].origin, rays[0].direction, hit, 100) ? 0 : 0;  // warm up
  const auto allocs = bench_support::allocations();
  for (auto _ : state) {
    for (const ray& r : rays) hits += engine::raycast(s, r.origin, r.direction, hit, 100) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hit_share"] = double(hits) / double(state.iterations() * ray_count);
  state.counters["allocs_per_ray"] =
      double(bench_support::allocations() - allocs) / double(state.iterations() * ray_count);
}
BENCHMARK(BM_Raycast10k_ours)->Unit(benchmark::kMillisecond);

void BM_Raycast10k_bullet(benchmark::State& state) {
  raw_world w;
  for (const placed_box& b : scatter_boxes()) w.add_static(b.position, b.size);
  w.world.updateAabbs();
  const auto rays = scatter_rays();
  int hits = 0;
  for (auto _ : state) {
    for (const ray& r : rays) {
      // A callback keeps the closest hit fraction it has seen, so each ray needs a new one or an
      // earlier hit would hide farther ones.
      btCollisionWorld::ClosestRayResultCallback cb(bt(r.origin), bt(r.origin + r.direction * 100.0f));
      cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                   btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      w.world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
      hits += cb.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hit_share"] = double(hits) / double(state.iterations() * ray_count);
}
BENCHMARK(BM_Raycast10k_bullet)->Unit(benchmark::kMillisecond);

// Ten by ten boxes to a layer, 1.2 apart, so unit boxes start with gaps of 0.2. For i = 237 this
// gives x = 7 * 1.2 - 6 = 2.4, y = 0.6 + 2 * 1.2 = 3 and z = 3 * 1.2 - 6 = -2.4.
vec3 pile_position(int i) {
  return {float(i % 10) * 1.2f - 6, 0.6f + float(i / 100) * 1.2f, float((i / 10) % 10) * 1.2f - 6};
}

void BM_Step500Boxes_ours(benchmark::State& state) {
  std::uint64_t allocs = 0, last_steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<engine::scene>();
    auto& ground = s->create_object("ground");
    ground.get_transform().set_position({0, -0.5f, 0});
    ground.add_component<engine::box_collider>().set_size({100, 1, 100});
    for (int i = 0; i < pile_count; ++i) {
      auto& o = s->create_object("box");
      o.get_transform().set_position(pile_position(i));
      o.add_component<engine::box_collider>();
      o.add_component<engine::rigid_body>();
    }
    s->start();
    auto& world = engine::physics_world::of(*s);
    state.ResumeTiming();
    for (int k = 0; k < steps_per_run; ++k) {
      // Baseline at step 90, so only the last ten steps are counted and buffers that grow early on
      // don't show.
      if (k == steps_per_run - 10) last_steps = bench_support::allocations();
      world.physics_step(*s, dt);
    }
    allocs += bench_support::allocations() - last_steps;
    state.PauseTiming();
    // Freed by hand while the clock is paused; at the end of the scope the destructor would run
    // after ResumeTiming and be timed.
    s.reset();
    state.ResumeTiming();
  }
  state.counters["allocs_per_late_step"] = double(allocs) / double(state.iterations() * 10);
}
BENCHMARK(BM_Step500Boxes_ours)->Unit(benchmark::kMillisecond);

void BM_Step500Boxes_bullet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<raw_world>();
    w->add_static({0, -0.5f, 0}, {100, 1, 100});
    for (int i = 0; i < pile_count; ++i) w->add_dynamic(pile_position(i), vec3{1});
    state.ResumeTiming();
    // With equal time and substep lengths, each call makes exactly one step.
    for (int k = 0; k < steps_per_run; ++k) w->world.stepSimulation(dt, 1, dt);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Step500Boxes_bullet)->Unit(benchmark::kMillisecond);

}  // namespace
