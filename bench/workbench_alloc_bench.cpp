// A frame of the first level's fight in the game's window with the workbench closed and open,
// with an enemy selected so that its whole field list is shown and refreshed each frame. The
// open workbench must add no allocation of ours to the frame (allocs_per_frame the same for
// both; draw_allocs_per_frame is the window's draw alone, panels included); Dear ImGui's own
// memory goes through its allocator, not operator new, and is not counted, nor is the GL
// driver's (driver_allocs_per_frame). Under Xvfb, or with SDL's offscreen driver when there is
// no display:
//   xvfb-run -a -s "-screen 0 720x1280x24" build/release/workbench_alloc_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "bench/alloc_counter.hpp"
#include "bench/game_level.hpp"
#include "core/GameManager.hpp"
#include "platform/app/automation.hpp"
#include "platform/app/game_window.hpp"
#include "platform/dev/workbench.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace {

constexpr int width = 720;
constexpr int height = 1280;
// To the first stop point, where the enemies come out and the fight begins.
constexpr int warm_up_frames = 5 * 60;

// The first level played up to its fight, in a window with the workbench over it.
struct examined_level {
  std::unique_ptr<engine::game_window> window;
  std::unique_ptr<bench_support::game_level> level;
  std::unique_ptr<engine::automation> driver;
  std::unique_ptr<engine::workbench> tool;

  explicit examined_level(std::string* error) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = engine::game_window::open(width, height, error);
    if (!window) return;
    level = std::make_unique<bench_support::game_level>(0, false);
    level->input.set_screen_size(width, height);
    driver = std::make_unique<engine::automation>(*level->runner);
    tool = engine::open_workbench(*driver, *level->runner, *window, false);
    if (!tool) {
      *error = "the workbench did not start";
      return;
    }
    trackshot::GameManager::ins->play();
    level->step(warm_up_frames);
    tool->select(level->scene().find_first_with_tag("Enemy").get());
  }
  void frame() {
    level->step(1);
    const auto own = bench_support::own_allocations();
    window->draw(level->scene());
    draw_allocations += bench_support::own_allocations() - own;
  }
  std::uint64_t draw_allocations = 0;
};

// range(0): 0 the workbench closed, 1 open.
void BM_FightFrameInTheWindow(benchmark::State& state) {
  std::string error;
  examined_level level(&error);
  if (!level.tool) {
    state.SkipWithError(("no window or workbench: " + error).c_str());
    return;
  }
  const bool open = state.range(0) != 0;
  level.tool->set_open(open);
  // Warm up: the panels lay out, and the rows and boxes they keep are made.
  for (int i = 0; i < 30; ++i) level.frame();
  bench_support::sort_allocations(true);
  const auto before = bench_support::allocations(), own_before = bench_support::own_allocations();
  const auto draw_before = level.draw_allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    level.frame();
    ++frames;
  }
  bench_support::sort_allocations(false);
  const double n = double(frames ? frames : 1);
  const auto own = bench_support::own_allocations() - own_before;
  state.counters["allocs_per_frame"] = double(own) / n;
  // The window's draw alone, the workbench's panels included: the game's step left out.
  state.counters["draw_allocs_per_frame"] = double(level.draw_allocations - draw_before) / n;
  state.counters["driver_allocs_per_frame"] = double(bench_support::allocations() - before - own) / n;
  state.SetLabel(open ? "workbench open, an enemy selected" : "workbench closed");
}
BENCHMARK(BM_FightFrameInTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
