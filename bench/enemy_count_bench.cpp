// Frame cost as the number of fighting enemies grows: the Warehouse in the game scene played to
// its first stop (its enemies fighting), then copies of those enemies set beside them until the
// level holds 10, 100 or 1,000, all awake. The counter us_per_enemy is the frame's cost over the
// cost of the same frame with the level's own few enemies alone, per enemy added, so it shows
// whether an enemy costs more when there are many.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "bench/alloc_counter.hpp"
#include "bench/game_level.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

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

  [[nodiscard]] double seconds_per_frame() {
    const auto t0 = clock_type::now();
    for (int i = 0; i < measured_frames; ++i) runner->step();
    return std::chrono::duration<double>(clock_type::now() - t0).count() / measured_frames;
  }
};

void BM_FightingEnemies(benchmark::State& state) {
  const int wanted = int(state.range(0));
  double base = 0, full = 0, allocations = 0;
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
  state.counters["frame_us"] = full * 1e6;
  state.counters["us_per_enemy"] = (full - base) * 1e6 / std::max(1, enemies - own);
  state.counters["allocs_per_frame"] = allocations;
}
BENCHMARK(BM_FightingEnemies)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
