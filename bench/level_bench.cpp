// Every level of the game scene in play, side by side in one run with raw Bullet stepping the
// same world. A level is loaded three times from the game scene and played to its first fight
// (the player halted at its first stop, the enemies fighting): one copy runs whole frames, one
// runs our physics step alone, and one has its Bullet world stepped straight, with nothing of
// ours around it. The three are stepped in turn, frame after frame, so a change in the
// machine's load falls on all of them alike. Then the level is played by the autoplay bot and
// its allocations counted.
//
// Counters of BM_Level/N (N the level index):
//   frame_over_raw_bullet  a whole frame of play over one raw Bullet step of that world
//   step_over_raw_bullet   our physics step over the raw Bullet step
//   allocs_per_frame       heap allocations per steady frame of play
//   autoplay_allocs_per_frame  allocations per frame while the bot plays the level through
//                              (level start, spawns and result included)
// The levels are counted from the game manager's list, so a level added later is measured too.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "bench/alloc_counter.hpp"
#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/bullet_world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr float frame_dt = 1.0f / 60.0f;
// Long enough to reach the first stop point and wake its enemies.
constexpr int warm_up_frames = 5 * 60;
// 20 s of game time: the fight goes on all along.
constexpr int measured_frames = 20 * 60;
const char* const game_scene = TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json";

const engine::component_registry& registry() {
  static const engine::component_registry r = [] {
    engine::component_registry reg;
    trackshot::register_all_components(reg);
    return reg;
  }();
  return r;
}

// A game scene on the given level, started and played up to the first fight.
struct level_in_play {
  engine::key_store keys = engine::key_store::in_memory();
  engine::input_state input;
  std::unique_ptr<engine::scene_runner> runner;

  explicit level_in_play(int index) {
    engine::ui_system::set_registry(&registry());
    keys.set_int("Level", index);
    keys.set_int("PickedLevel", index);
    engine::scene_services services;
    services.keys = &keys;
    services.input = &input;
    runner = std::make_unique<engine::scene_runner>(
        registry(), services, engine::scene_runner::settings{game_scene, 1, frame_dt});
    if (!runner->load().empty()) throw std::runtime_error("the game scene does not load");
    trackshot::GameManager::ins->play();
    for (int i = 0; i < warm_up_frames; ++i) runner->step();
  }
  engine::scene& scene() { return runner->current(); }
};

double seconds_of(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

// Allocations per frame while the bot plays the level from its start to its result.
double autoplay_allocations_per_frame(int index) {
  engine::key_store keys = engine::key_store::in_memory();
  engine::input_state input;
  engine::scene_services services;
  services.keys = &keys;
  services.input = &input;
  engine::scene_runner runner(registry(), services, engine::scene_runner::settings{game_scene, 1, frame_dt});
  if (!runner.load().empty()) throw std::runtime_error("the game scene does not load");
  trackshot::autoplay_options options;
  options.level = index;
  options.levels = 1;
  const auto before = bench_support::allocations();
  const auto results = trackshot::autoplay(options, runner, nullptr);
  const double frames = results.empty() ? 1 : std::max(1.0, results.back().game_time / frame_dt);
  return double(bench_support::allocations() - before) / frames;
}

void BM_Level(benchmark::State& state) {
  const int index = int(state.range(0));
  level_in_play play(index), ours(index), raw(index);
  engine::scene& s = ours.scene();
  engine::physics_world& world = engine::physics_world::of(s);
  btDiscreteDynamicsWorld& bullet = engine::physics_world::of(raw.scene()).backend().native();
  const float step = s.clock().fixed_delta();
  clock_type::duration frame_time{}, step_time{}, raw_time{};
  std::uint64_t frame_allocations = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < measured_frames; ++i) {
      const auto a0 = bench_support::allocations();
      const auto t0 = clock_type::now();
      play.runner->step();
      const auto t1 = clock_type::now();
      frame_allocations += bench_support::allocations() - a0;
      world.physics_step(s, step);
      const auto t2 = clock_type::now();
      bullet.stepSimulation(step, 1, step);
      const auto t3 = clock_type::now();
      frame_time += t1 - t0;
      step_time += t2 - t1;
      raw_time += t3 - t2;
      ++frames;
    }
  }
  const double n = double(frames ? frames : 1);
  const double raw_step = seconds_of(raw_time) / n;
  state.counters["frame_us"] = seconds_of(frame_time) / n * 1e6;
  state.counters["step_us"] = seconds_of(step_time) / n * 1e6;
  state.counters["raw_bullet_step_us"] = raw_step * 1e6;
  state.counters["frame_over_raw_bullet"] = seconds_of(frame_time) / n / raw_step;
  state.counters["step_over_raw_bullet"] = seconds_of(step_time) / n / raw_step;
  state.counters["allocs_per_frame"] = double(frame_allocations) / n;
  state.counters["autoplay_allocs_per_frame"] = autoplay_allocations_per_frame(index);
  state.counters["objects"] = double(play.scene().object_count());
  state.counters["enemies"] = play.scene().count_with_tag("Enemy");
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
