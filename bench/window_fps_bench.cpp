// Frames per second of the first level in the game's window at 720 x 1280, and where a frame's
// time goes: the scene's frame (input, physics, game code), the walk that builds the 3D frame
// plan, the UI draw list, the OpenGL draw of both (waited for, so the software rasteriser's
// work is counted) and the swap. Meant to run under Xvfb with Mesa's software renderer:
//   xvfb-run -a -s "-screen 0 720x1280x24" build/release/window_fps_bench
// Without a display it draws with SDL's offscreen driver and says so in its label.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/game_components.hpp"
#include "bench/game_level.hpp"
#include "bench/alloc_counter.hpp"
#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/draw_plan.hpp"
#include "platform/render/environment.hpp"
#include "platform/app/game_window.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/ui_draw_list.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_draw.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

constexpr int width = 720;
constexpr int height = 1280;
constexpr float frame_dt = 1.0f / 60.0f;
// To the first stop point, where the enemies come out and the fight begins.
constexpr int warm_up_frames = 5 * 60;

const engine::component_registry& registry() { return bench_support::game_registry(); }

std::string& driver_label() {
  static std::string label;
  return label;
}

engine::game_window* shared_window(std::string* error) {
  static std::string open_error;
  static std::unique_ptr<engine::game_window> window = [] {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto w = engine::game_window::open(width, height, &open_error);
    if (w) driver_label() = (display && *display ? "x11 " : "offscreen ") + w->renderer_name();
    return w;
  }();
  if (!window && error) *error = open_error;
  return window.get();
}

// The game scene on one level (the first unless told), started and played up to the first
// fight.
struct first_level {
  engine::key_store keys = engine::key_store::in_memory();
  engine::input_state input;
  std::unique_ptr<engine::scene_runner> runner;

  explicit first_level(int index = 0) {
    // Picked as the autoplay's --level picks it, so random mode plays this very level too.
    for (const char* key : {"Level", "ResetLevelProgression", trackshot::GameManager::picked_level_key})
      keys.set_int(key, index);
    engine::ui_system::set_registry(&registry());
    input.set_screen_size(width, height);
    input.set_mouse_as_touch(true);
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
  engine::scene& scene() { return runner->current(); }
};

engine::game_window* window_or_skip(benchmark::State& state) {
  std::string error;
  engine::game_window* w = shared_window(&error);
  if (!w) state.SkipWithError(("no window: " + error).c_str());
  return w;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Start to the menu's first frame in a fresh process: the window opened (GL context, driver,
// shaders, font atlas), the game scene loaded and its first frame run and drawn, waited for.
// It must run first in the process, before another benchmark has opened the shared window; the
// sound device is not opened here.
void BM_StartToFirstFrame(benchmark::State& state) {
  static bool ran = false;
  for (auto _ : state) {
    if (ran) {
      state.SkipWithError("only the first benchmark of a process starts cold");
      return;
    }
    ran = true;
    const auto t0 = std::chrono::steady_clock::now();
    engine::game_window* w = window_or_skip(state);
    if (!w) return;
    const double open_s = seconds_since(t0);
    engine::key_store keys = engine::key_store::in_memory();
    engine::input_state input;
    input.set_screen_size(width, height);
    engine::ui_system::set_registry(&registry());
    engine::scene_services services;
    services.keys = &keys;
    services.input = &input;
    engine::scene_runner runner(registry(), services,
                                engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", 1, frame_dt});
    if (!runner.load().empty()) throw std::runtime_error("the game scene does not load");
    const double load_s = seconds_since(t0) - open_s;
    runner.step();
    w->draw(runner.current());
    w->finish();
    const double total_s = seconds_since(t0);
    state.counters["open_window_ms"] = 1000 * open_s;
    state.counters["load_scene_ms"] = 1000 * load_s;
    state.counters["first_frame_ms"] = 1000 * (total_s - open_s - load_s);
    state.counters["start_to_first_frame_ms"] = 1000 * total_s;
  }
  state.SetLabel(driver_label());
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole frame as the game runs it: the scene's frame, then the window's draw and swap.
void BM_FirstLevelFrame(benchmark::State& state) {
  engine::game_window* w = window_or_skip(state);
  if (!w) return;
  first_level level;
  double scene_s = 0, draw_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    level.runner->step();
    scene_s += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    w->draw(level.scene());
    w->finish();
    draw_s += seconds_since(t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["scene_ms"] = 1000 * scene_s / n;
  state.counters["draw_and_swap_ms"] = 1000 * draw_s / n;
  state.SetLabel(driver_label());
}
BENCHMARK(BM_FirstLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Every level in play: frames per second of the whole frame, as above, with the sun's
// shadows on (second argument 1) or off (0) to show what they cost.
void BM_LevelFrame(benchmark::State& state) {
  engine::game_window* w = window_or_skip(state);
  if (!w) return;
  first_level level(static_cast<int>(state.range(0)));
  for (const auto& env : level.scene().find_components<engine::environment>(true)) env->shadows = state.range(1) != 0;
  for (auto _ : state) {
    level.runner->step();
    w->draw(level.scene());
    w->finish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = static_cast<double>(w->counters().draw_calls);
  state.counters["shadow_draws"] = static_cast<double>(w->counters().shadow_draws);
  state.SetLabel(driver_label());
}
BENCHMARK(BM_LevelFrame)->ArgsProduct({benchmark::CreateDenseRange(0, 13, 1), {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every level in play, shadows on, with the renderer waiting after each step of the frame to
// time it: the sun's shadow map, the opaque items, the sky, the transparent ones and the UI,
// then the copy to the window and the swap. The waits stop the rasteriser from overlapping
// the steps, so the frame here is slower than BM_LevelFrame's; the split shows where it goes.
void BM_LevelDrawSteps(benchmark::State& state) {
  engine::game_window* w = window_or_skip(state);
  if (!w) return;
  first_level level(static_cast<int>(state.range(0)));
  w->renderer().set_step_timing(true);
  engine::draw_step_times sum;
  double window_s = 0;
  for (auto _ : state) {
    level.runner->step();
    const auto t0 = std::chrono::steady_clock::now();
    w->draw(level.scene());
    w->finish();
    window_s += seconds_since(t0);
    const engine::draw_step_times& t = w->renderer().step_times();
    sum.shadow_ms += t.shadow_ms;
    sum.opaque_ms += t.opaque_ms;
    sum.sky_ms += t.sky_ms;
    sum.transparent_ms += t.transparent_ms;
    sum.ui_ms += t.ui_ms;
    sum.present_ms += t.present_ms;
  }
  w->renderer().set_step_timing(false);
  const double n = static_cast<double>(state.iterations());
  const double steps = sum.shadow_ms + sum.opaque_ms + sum.sky_ms + sum.transparent_ms + sum.ui_ms + sum.present_ms;
  state.counters["shadow_ms"] = sum.shadow_ms / n;
  state.counters["opaque_ms"] = sum.opaque_ms / n;
  state.counters["sky_ms"] = sum.sky_ms / n;
  state.counters["transparent_ms"] = sum.transparent_ms / n;
  state.counters["ui_ms"] = sum.ui_ms / n;
  state.counters["present_ms"] = sum.present_ms / n;
  // The window's draw less the renderer's steps: the plan, the UI list and the swap.
  state.counters["rest_ms"] = std::max(0.0, (1000 * window_s - steps) / n);
  state.counters["draw_calls"] = static_cast<double>(w->counters().draw_calls);
  state.counters["shadow_draws"] = static_cast<double>(w->counters().shadow_draws);
  state.SetLabel(driver_label());
}
BENCHMARK(BM_LevelDrawSteps)->DenseRange(0, 13, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The draw alone, split into its steps on a frozen frame of the same fight.
void BM_FirstLevelDrawSteps(benchmark::State& state) {
  engine::game_window* w = window_or_skip(state);
  if (!w) return;
  first_level level;
  const engine::vec2 size{static_cast<float>(w->width()), static_cast<float>(w->height())};
  engine::frame_plan plan;
  engine::ui_draw_list ui;
  double plan_s = 0, ui_s = 0, gl_s = 0, swap_s = 0;
  std::uint64_t prep_allocations = 0;
  // The first draw of the frame loads what it meets (meshes, textures, text layouts) once; the
  // count is of the draws after it.
  engine::build_frame_plan(level.scene(), size, plan);
  engine::build_ui_draw_list(level.scene(), size, ui);
  for (auto _ : state) {
    const auto a0 = bench_support::allocations();
    auto t0 = std::chrono::steady_clock::now();
    engine::build_frame_plan(level.scene(), size, plan);
    plan_s += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    ui.clear();
    engine::build_ui_draw_list(level.scene(), size, ui);
    ui_s += seconds_since(t0);
    prep_allocations += bench_support::allocations() - a0;
    t0 = std::chrono::steady_clock::now();
    w->renderer().draw(plan, ui, w->width(), w->height());
    w->renderer().present(w->width(), w->height());
    w->finish();
    gl_s += seconds_since(t0);
    // The window's whole draw less the steps measured above: its swap and bookkeeping.
    t0 = std::chrono::steady_clock::now();
    w->draw(level.scene());
    w->finish();
    swap_s += seconds_since(t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plan_ms"] = 1000 * plan_s / n;
  // Heap allocations of the draw's preparation (frame plan and UI list), ours alone.
  state.counters["prep_allocs_per_frame"] = static_cast<double>(prep_allocations) / n;
  state.counters["ui_list_ms"] = 1000 * ui_s / n;
  state.counters["gl_draw_ms"] = 1000 * gl_s / n;
  state.counters["swap_ms"] = std::max(0.0, 1000 * (swap_s - plan_s - ui_s - gl_s) / n);
  state.counters["triangles"] = static_cast<double>(w->counters().triangles);
  state.counters["draw_calls"] = static_cast<double>(w->counters().draw_calls);
  state.SetLabel(driver_label());
}
BENCHMARK(BM_FirstLevelDrawSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The draw's preparation of every level while it plays (the scene stepped between draws, so
// countdowns, readouts and spawned labels change): its heap allocations per frame, the level's
// own frame and the GL draw left out of the count.
void BM_DrawPrepInPlay(benchmark::State& state) {
  engine::game_window* w = window_or_skip(state);
  if (!w) return;
  first_level level(static_cast<int>(state.range(0)));
  const engine::vec2 size{static_cast<float>(w->width()), static_cast<float>(w->height())};
  engine::frame_plan plan;
  engine::ui_draw_list ui;
  std::uint64_t prep_allocations = 0;
  for (int i = 0; i < 60; ++i) {
    level.runner->step();
    engine::build_frame_plan(level.scene(), size, plan);
    engine::build_ui_draw_list(level.scene(), size, ui);
  }
  for (auto _ : state) {
    level.runner->step();
    const auto a0 = bench_support::allocations();
    engine::build_frame_plan(level.scene(), size, plan);
    engine::build_ui_draw_list(level.scene(), size, ui);
    prep_allocations += bench_support::allocations() - a0;
  }
  state.counters["prep_allocs_per_frame"] =
      static_cast<double>(prep_allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawPrepInPlay)->DenseRange(0, 13, 1)->Iterations(20 * 60)->Unit(benchmark::kMillisecond);

// The window's whole draw of every level while it plays (plan, UI list, GL draw, swap), the
// scene stepped between draws so that tracers, marks, bits and labels are spawned and put away:
// its heap allocations per frame, ours (`draw_allocs_per_frame`) apart from the GL driver's
// (`driver_allocs_per_frame`: llvmpipe compiling a shader variant for a draw state it meets
// for the first time).
void BM_WindowDrawInPlay(benchmark::State& state) {
  engine::game_window* w = window_or_skip(state);
  if (!w) return;
  first_level level(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i) {
    level.runner->step();
    w->draw(level.scene());
  }
  std::uint64_t ours = 0, all = 0;
  bench_support::sort_allocations(true);
  for (auto _ : state) {
    level.runner->step();
    const auto a0 = bench_support::allocations(), o0 = bench_support::own_allocations();
    w->draw(level.scene());
    all += bench_support::allocations() - a0;
    ours += bench_support::own_allocations() - o0;
  }
  bench_support::sort_allocations(false);
  const double n = static_cast<double>(state.iterations());
  state.counters["draw_allocs_per_frame"] = static_cast<double>(ours) / n;
  state.counters["driver_allocs_per_frame"] = static_cast<double>(all - ours) / n;
  state.SetLabel(driver_label());
}
BENCHMARK(BM_WindowDrawInPlay)->DenseRange(0, 13, 1)->Iterations(20 * 60)->Unit(benchmark::kMillisecond);

}  // namespace
