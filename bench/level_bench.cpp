// Every level of the game scene in play, side by side in one run with raw Bullet stepping the
// same world. A level is loaded three times from the game scene and played to its first fight
// (the player halted at its first stop, the enemies fighting): one copy runs whole frames, one
// runs our physics step alone, and one has its Bullet world stepped straight, with nothing of
// ours around it. Then the level is played by the autoplay bot and its allocations counted.
//
// Counters of BM_Level/N (N the level index):
//   frame_over_raw_bullet  a whole frame of play over one raw Bullet step of that world
//   step_over_raw_bullet   our physics step over the raw Bullet step
//   allocs_per_frame       heap allocations per steady frame of play
//   autoplay_allocs_per_frame  allocations per frame while the bot plays the level through
//                              (level start, spawns and result included)
//   autoplay_steady_allocs_per_frame  the same without the scene builds: what a reload allocates,
//                              from its start to the next frame, is counted apart
// The levels are counted from the game manager's list, so a level added later is measured too.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.hpp"
#include "bench/alloc_counter.hpp"
#include "bench/game_level.hpp"
#include "platform/physics/bullet_world.hpp"
#include "platform/physics/physics_world.hpp"

namespace {

using clock_type = std::chrono::steady_clock;
using bench_support::frame_dt;
using bench_support::game_level;

// Long enough to reach the first stop point and wake its enemies.
constexpr int warm_up_frames = 5 * 60;
// 20 s of game time: the fight goes on all along.
constexpr int measured_frames = 20 * 60;

// A game scene on the given level, started and played up to the first fight.
struct level_in_play : game_level {
  explicit level_in_play(int index) : game_level(index) { step(warm_up_frames); }
};

double seconds_of(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

struct autoplay_figures {
  double per_frame = 0;
  double steady_per_frame = 0;  // without the scene builds
};

// Allocations per frame while the bot plays the level from its start to its result. A reload
// (the bot's start of the level, the game's own after a result) builds the scene anew; what it
// allocates up to the next frame is the build's, not a frame's.
autoplay_figures autoplay_allocations_per_frame(int index) {
  game_level menu(-1, false);
  engine::scene_runner& runner = *menu.runner;
  std::uint64_t building = 0, build_start = 0;
  bool in_build = false;
  const auto build_ends = [&] {
    if (in_build) building += bench_support::allocations() - build_start;
    in_build = false;
  };
  runner.set_reload_hook([&] {
    build_ends();
    in_build = true;
    build_start = bench_support::allocations();
  });
  runner.set_frame_hooks(build_ends, {});
  trackshot::autoplay_options options;
  options.level = index;
  options.levels = 1;
  const auto before = bench_support::allocations();
  const auto results = trackshot::autoplay(options, runner, nullptr);
  (void)results;
  build_ends();
  const double all = double(bench_support::allocations() - before);
  runner.set_frame_hooks({}, {});
  runner.set_reload_hook({});
  const double frames = std::max(1.0, runner.current().clock().unscaled_time() / frame_dt);
  return {all / frames, (all - double(building)) / frames};
}

// Seconds per frame of play, with the allocations made in those frames.
struct play_figures {
  double seconds = 0;
  double allocations = 0;
};

play_figures measure_frames(int index) {
  level_in_play play(index);
  clock_type::duration spent{};
  std::uint64_t allocations = 0;
  for (int i = 0; i < measured_frames; ++i) {
    const auto a0 = bench_support::allocations();
    const auto t0 = clock_type::now();
    play.runner->step();
    spent += clock_type::now() - t0;
    allocations += bench_support::allocations() - a0;
  }
  return {seconds_of(spent) / measured_frames, double(allocations) / measured_frames};
}

// Seconds per fixed step of our physics step on the level's world in play.
double measure_our_step(int index) {
  level_in_play play(index);
  engine::scene& s = play.scene();
  engine::physics_world& world = engine::physics_world::of(s);
  const float step = s.clock().fixed_delta();
  const auto t0 = clock_type::now();
  for (int i = 0; i < measured_frames; ++i) world.physics_step(s, step);
  return seconds_of(clock_type::now() - t0) / measured_frames;
}

// Seconds per step of Bullet alone on the same world: its own stepSimulation, nothing of ours.
double measure_raw_step(int index) {
  level_in_play play(index);
  engine::scene& s = play.scene();
  btDiscreteDynamicsWorld& bullet = engine::physics_world::of(s).backend().native();
  const float step = s.clock().fixed_delta();
  const auto t0 = clock_type::now();
  for (int i = 0; i < measured_frames; ++i) bullet.stepSimulation(step, 1, step);
  return seconds_of(clock_type::now() - t0) / measured_frames;
}

void BM_Level(benchmark::State& state) {
  const int index = int(state.range(0));
  // The game's singletons (the game manager's instance) belong to one scene at a time, so the
  // three copies of the level are played one after the other.
  play_figures frame{};
  double ours = 0, raw = 0;
  for (auto _ : state) {
    frame = measure_frames(index);
    ours = measure_our_step(index);
    raw = measure_raw_step(index);
  }
  state.counters["frame_us"] = frame.seconds * 1e6;
  state.counters["step_us"] = ours * 1e6;
  state.counters["raw_bullet_step_us"] = raw * 1e6;
  state.counters["frame_over_raw_bullet"] = frame.seconds / raw;
  state.counters["step_over_raw_bullet"] = ours / raw;
  state.counters["allocs_per_frame"] = frame.allocations;
  const autoplay_figures autoplay = autoplay_allocations_per_frame(index);
  state.counters["autoplay_allocs_per_frame"] = autoplay.per_frame;
  state.counters["autoplay_steady_allocs_per_frame"] = autoplay.steady_per_frame;
  level_in_play shown(index);
  state.counters["objects"] = double(shown.scene().object_count());
  state.counters["enemies"] = shown.scene().count_with_tag("Enemy");
}

// The number of levels in the game manager's list of the game scene.
int level_count() {
  level_in_play probe(0);
  return int(trackshot::GameManager::ins->Levels.size());
}

}  // namespace

// One pass per level: a pass is 20 s of play measured frame by frame, so it needs no repeats.
// The pass count is set through the global minimum time rather than Iterations(), which would
// add "/iterations:1" to each name; the names end in the level index.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string once = "--benchmark_min_time=0.000001";
  args.insert(args.begin() + 1, once.data());
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  for (int i = 0, n = level_count(); i < n; ++i)
    benchmark::RegisterBenchmark("BM_Level", BM_Level)->Arg(i)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
