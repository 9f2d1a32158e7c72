// Cost of a frame of each walking level in play (the player halted at its first stop point,
// the enemies there fighting), side by side with the cost of one physics step of the same
// scene alone. Each measurement starts from a fresh load of the game scene.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_components.hpp"
#include "bench/alloc_counter.hpp"
#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

constexpr float frame_dt = 1.0f / 60.0f;
// Long enough to reach the first stop point and wake its enemies.
constexpr int warm_up_frames = 5 * 60;
// 20 s of game time: the fight goes on all along, the level is neither won nor lost.
constexpr int measured_frames = 20 * 60;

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
    // From the tenth level on the game picks at random; the pick key plays this very level.
    keys.set_int(trackshot::GameManager::picked_level_key, index);
    // The boss's first throw would stand the game still on the shield hint.
    keys.set_int("TutShownForLevel5", 2);
    engine::scene_services services;
    services.keys = &keys;
    services.input = &input;
    runner = std::make_unique<engine::scene_runner>(
        registry(), services,
        engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", 1, frame_dt});
    if (!runner->load().empty()) throw std::runtime_error("the game scene does not load");
    trackshot::GameManager::ins->play();
    for (int i = 0; i < warm_up_frames; ++i) runner->step();
  }
};

void report(benchmark::State& state, std::uint64_t allocations_before, std::int64_t calls, engine::scene& s) {
  state.counters["allocs_per_call"] =
      double(bench_support::allocations() - allocations_before) / double(calls ? calls : 1);
  state.counters["objects"] = double(s.object_count());
  state.counters["enemies"] = s.count_with_tag("Enemy");
}

void BM_LevelFrame(benchmark::State& state) {
  level_in_play play(int(state.range(0)));
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    play.runner->step();
    ++frames;
  }
  report(state, before, frames, play.runner->current());
}

void BM_LevelPhysicsStep(benchmark::State& state) {
  level_in_play play(int(state.range(0)));
  engine::scene& s = play.runner->current();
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

// 0 Warehouse, 1 Ember Grove (imps walking in), 2 Rooftops, 4 Arcane Keep (the boss swelling and
// throwing its orbs), 6 Dockside, 10 Arrest, 12 Rink.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(10)->Arg(12)->Iterations(measured_frames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelPhysicsStep)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(10)->Arg(12)->Iterations(measured_frames)->Unit(benchmark::kMicrosecond);

}  // namespace
