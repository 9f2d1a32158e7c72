// What the silent sound output holds after many plays: a headless soak or a bot farm plays
// sounds without end, so 150,000 plays must hold about what 2,000 do. Each play is released
// as a finished one-shot is; a few loops stay playing.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "platform/audio/silent_audio_output.hpp"

namespace {

double heap_mb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void SilentOutputRecord(benchmark::State& state) {
  const auto plays = state.range(0);
  double held = 0;
  for (auto _ : state) {
    const double before = heap_mb();
    engine::silent_audio_output out;
    engine::sound_play p;
    p.source = "/Player/Gun/Fire";
    for (std::int64_t i = 0; i < plays; ++i) {
      p.loop = i % 1000 == 0;
      const engine::voice_id v = out.play(p);
      if (!p.loop) out.release(v);
    }
    held = heap_mb() - before;
    benchmark::DoNotOptimize(out.playing_count());
  }
  state.counters["held_MB"] = held;
  state.counters["plays"] = static_cast<double>(plays);
}

BENCHMARK(SilentOutputRecord)->Arg(2'000)->Arg(150'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
