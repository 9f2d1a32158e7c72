// Cost of a frame of an idle scene, and of a scene full of waiting routines, with the heap
// allocations per steady-state frame (which must be zero).

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.hpp"
#include "platform/scene/scene.hpp"

namespace {

struct idle : engine::behaviour<idle> {
  static constexpr std::string_view component_name = "Idle";
  int frames = 0;
  void on_frame() override { ++frames; }
};

struct ticking : engine::behaviour<ticking> {
  static constexpr std::string_view component_name = "Ticking";
  int ticks = 0;
  engine::routine tick(float period) {
    while (true) {
      ++ticks;
      co_await engine::wait_seconds(period);
    }
  }
  void on_first_frame() override { start_routine(tick(0.05f)); }
};

template <class C>
void run_steady(benchmark::State& state, int count) {
  engine::scene s;
  for (int i = 0; i < count; ++i) s.create_object("o" + std::to_string(i)).add_component<C>();
  s.start();
  for (int i = 0; i < 10; ++i) s.run_frame(1.0f / 60);  // warm up: snapshot, first frames
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    s.run_frame(1.0f / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      double(bench_support::allocations() - before) / double(frames ? frames : 1);
  state.counters["objects"] = count;
}

void BM_IdleFrame(benchmark::State& state) { run_steady<idle>(state, int(state.range(0))); }
BENCHMARK(BM_IdleFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineFrame(benchmark::State& state) { run_steady<ticking>(state, int(state.range(0))); }
BENCHMARK(BM_RoutineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
