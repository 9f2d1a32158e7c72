// Frame cost as the number of fighting enemies grows: the Warehouse in the game scene played to
// its first stop (its enemies fighting), then copies of those enemies set beside them until the
// level holds 10, 100 or 1,000, all awake. The counter us_per_enemy is the frame's cost over the
// cost of the same frame with the level's own few enemies alone, per enemy added, so it shows
// whether an enemy costs more when there are many. The cpu_ counters take the same figures from
// the thread's own processor time, which a loaded machine's waits for a core do not inflate.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "bench/alloc_counter.hpp"
#include "bench/game_level.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds per frame, on the wall clock and in the thread's processor time.
struct frame_cost {
  double wall = 0;
  double cpu = 0;
};

constexpr int warm_up_frames = 5 * 60;
constexpr int settle_frames = 60;
constexpr int measured_frames = 10 * 60;
constexpr float spacing = 1.5f;

struct crowd : bench_support::game_level {
  // The Warehouse in play with `enemies` enemies (or only its own when 0).
  explicit crowd(int enemies) : game_level(0) {
    step(warm_up_frames);
    engine::scene& s = runner->current();
    const auto own = s.find_with_tag("Enemy");
    if (own.empty()) throw std::runtime_error("no enemy is fighting at the first stop");
    for (int n = int(own.size()), k = 0; n < enemies; ++n, ++k) {
      const engine::game_object& original = *own[std::size_t(k) % own.size()];
      const engine::transform& t = original.get_transform();
      const int ring = k / int(own.size()) + 1;
      const engine::vec3 at = t.position() + engine::vec3{float(ring % 20) * spacing, 0, float(ring / 20) * spacing};
      s.instantiate(original, at, t.rotation(), t.parent());
    }
    step(settle_frames);
  }

  [[nodiscard]] frame_cost seconds_per_frame() {
    const double c0 = thread_seconds();
    const auto t0 = clock_type::now();
    for (int i = 0; i < measured_frames; ++i) runner->step();
    return {std::chrono::duration<double>(clock_type::now() - t0).count() / measured_frames,
            (thread_seconds() - c0) / measured_frames};
  }
};

void BM_FightingEnemies(benchmark::State& state) {
  const int wanted = int(state.range(0));
  frame_cost base, full;
  double allocations = 0;
  int own = 0, enemies = 0;
  for (auto _ : state) {
    {
      crowd alone(0);
      own = alone.runner->current().count_with_tag("Enemy");
      base = alone.seconds_per_frame();
    }
    crowd many(wanted);
    enemies = many.runner->current().count_with_tag("Enemy");
    const auto before = bench_support::allocations();
    full = many.seconds_per_frame();
    allocations = double(bench_support::allocations() - before) / measured_frames;
  }
  state.counters["enemies"] = enemies;
  const int added = std::max(1, enemies - own);
  state.counters["frame_us"] = full.wall * 1e6;
  state.counters["us_per_enemy"] = (full.wall - base.wall) * 1e6 / added;
  state.counters["cpu_frame_us"] = full.cpu * 1e6;
  state.counters["cpu_us_per_enemy"] = (full.cpu - base.cpu) * 1e6 / added;
  state.counters["allocs_per_frame"] = allocations;
}
BENCHMARK(BM_FightingEnemies)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
