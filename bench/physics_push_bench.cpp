// Our physics against raw Bullet on the world of every level in play (the player halted at its
// first stop, the enemies fighting), side by side in one run:
//
// BM_LevelStep/N   our physics step (pushing what moved, the step, writing poses back, the
//                  contact pass and its events) against Bullet's own stepSimulation of the
//                  same world, each on a copy of the level played to the same frame.
//   step_us, raw_bullet_step_us, step_over_raw_bullet
// BM_LevelRays/N   rays from the player's camera across its view, as aim and sight rays are
//                  cast: ours (world lookup, push check, layer and trigger filter) against
//                  Bullet's own rayTest with a closest-hit callback and the same ray flags on
//                  the same world; a frame
//                  is run between batches, so the first ray of each batch pays for what moved.
//   ray_us, raw_bullet_ray_us, ray_over_raw_bullet, allocs_per_ray
//
// N is the level index in the game manager's list.

#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "bench/game_level.hpp"
#include "core/GameManager.hpp"
#include "platform/physics/bullet_world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int warm_up_frames = 5 * 60;
constexpr int measured_steps = 20 * 50;
constexpr int ray_frames = 600;
constexpr int rays_per_frame = 64;

// The level played to its first fight.
struct level_in_play : bench_support::game_level {
  explicit level_in_play(int index) : game_level(index) { step(warm_up_frames); }
};

double seconds_of(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

double our_step(int index) {
  level_in_play play(index);
  engine::scene& s = play.scene();
  engine::physics_world& world = engine::physics_world::of(s);
  const float step = s.clock().fixed_delta();
  const auto t0 = clock_type::now();
  for (int i = 0; i < measured_steps; ++i) world.physics_step(s, step);
  return seconds_of(clock_type::now() - t0) / measured_steps;
}

double raw_step(int index) {
  level_in_play play(index);
  engine::scene& s = play.scene();
  btDiscreteDynamicsWorld& bullet = engine::physics_world::of(s).backend().native();
  const float step = s.clock().fixed_delta();
  const auto t0 = clock_type::now();
  for (int i = 0; i < measured_steps; ++i) bullet.stepSimulation(step, 1, step);
  return seconds_of(clock_type::now() - t0) / measured_steps;
}

void BM_LevelStep(benchmark::State& state) {
  const int index = int(state.range(0));
  double ours = 0, raw = 0;
  for (auto _ : state) {
    ours = our_step(index);
    raw = raw_step(index);
  }
  state.counters["step_us"] = ours * 1e6;
  state.counters["raw_bullet_step_us"] = raw * 1e6;
  state.counters["step_over_raw_bullet"] = ours / raw;
}

// A fan of rays from the main camera across its view, the same every frame.
struct ray_fan {
  std::vector<engine::vec3> directions;
  engine::vec3 origin{0};

  explicit ray_fan(engine::scene& s) {
    const engine::camera* cam = engine::camera::main(s);
    if (!cam) throw std::runtime_error("the level has no main camera");
    const engine::transform& t = cam->get_transform();
    origin = t.position();
    for (int i = 0; i < rays_per_frame; ++i) {
      const float a = (float(i % 8) - 3.5f) * 0.08f, b = (float(i / 8) - 3.5f) * 0.05f;
      directions.push_back(t.forward() + t.right() * a + t.up() * b);
    }
  }
};

struct ray_figures {
  double seconds_per_ray = 0;
  double allocations_per_ray = 0;
  int hits = 0;
};

ray_figures our_rays(int index) {
  level_in_play play(index);
  engine::scene& s = play.scene();
  const ray_fan fan(s);
  ray_figures f;
  clock_type::duration spent{};
  std::uint64_t allocations = 0;
  for (int frame = 0; frame < ray_frames; ++frame) {
    play.runner->step();
    const auto a0 = bench_support::allocations();
    const auto t0 = clock_type::now();
    for (const engine::vec3& d : fan.directions) {
      engine::raycast_hit hit;
      // Every layer and triggers too, so both sides test the same objects.
      f.hits += engine::raycast(s, fan.origin, d, hit, 200.0f, engine::layer_mask{}, engine::query_triggers::hit) ? 1 : 0;
    }
    spent += clock_type::now() - t0;
    allocations += bench_support::allocations() - a0;
  }
  const double rays = double(ray_frames) * rays_per_frame;
  f.seconds_per_ray = seconds_of(spent) / rays;
  f.allocations_per_ray = double(allocations) / rays;
  return f;
}

ray_figures raw_rays(int index) {
  level_in_play play(index);
  engine::scene& s = play.scene();
  const ray_fan fan(s);
  engine::bullet_world& backend = engine::physics_world::of(s).backend();
  btDiscreteDynamicsWorld& bullet = backend.native();
  ray_figures f;
  clock_type::duration spent{};
  for (int frame = 0; frame < ray_frames; ++frame) {
    play.runner->step();
    backend.sync_for_query();  // Bullet alone is handed the world as it stands, for free
    const auto t0 = clock_type::now();
    for (const engine::vec3& d : fan.directions) {
      const engine::vec3 to = fan.origin + d / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * 200.0f;
      btCollisionWorld::ClosestRayResultCallback cb(btVector3(fan.origin.x, fan.origin.y, fan.origin.z),
                                                    btVector3(to.x, to.y, to.z));
      cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      bullet.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
      f.hits += cb.hasHit() ? 1 : 0;
    }
    spent += clock_type::now() - t0;
  }
  f.seconds_per_ray = seconds_of(spent) / (double(ray_frames) * rays_per_frame);
  return f;
}

void BM_LevelRays(benchmark::State& state) {
  const int index = int(state.range(0));
  ray_figures ours, raw;
  for (auto _ : state) {
    ours = our_rays(index);
    raw = raw_rays(index);
  }
  state.counters["ray_us"] = ours.seconds_per_ray * 1e6;
  state.counters["raw_bullet_ray_us"] = raw.seconds_per_ray * 1e6;
  state.counters["ray_over_raw_bullet"] = ours.seconds_per_ray / raw.seconds_per_ray;
  state.counters["allocs_per_ray"] = ours.allocations_per_ray;
  state.counters["hit_share"] = double(ours.hits) / (double(ray_frames) * rays_per_frame);
  state.counters["raw_bullet_hit_share"] = double(raw.hits) / (double(ray_frames) * rays_per_frame);
}

int level_count() {
  level_in_play probe(0);
  return int(trackshot::GameManager::ins->Levels.size());
}

}  // namespace

// One pass per level; the names end in the level index.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string once = "--benchmark_min_time=0.000001";
  args.insert(args.begin() + 1, once.data());
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  for (int i = 0, n = level_count(); i < n; ++i) {
    benchmark::RegisterBenchmark("BM_LevelStep", BM_LevelStep)->Arg(i)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LevelRays", BM_LevelRays)->Arg(i)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
