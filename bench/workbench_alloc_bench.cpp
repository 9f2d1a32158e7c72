// A frame of the first level's fight in the game's window with the workbench closed and open,
// with an enemy selected so that its whole field list is shown and refreshed each frame. The
// open workbench must add no allocation of ours to the frame (allocs_per_frame the same for
// both); Dear ImGui's own memory goes through its allocator, not operator new, and is not
// counted. Under Xvfb, or with SDL's offscreen driver when there is no display:
//   xvfb-run -a -s "-screen 0 720x1280x24" build/release/workbench_alloc_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/game_components.hpp"
#include "bench/alloc_counter.hpp"
#include "core/GameManager.hpp"
#include "platform/app/automation.hpp"
#include "platform/app/game_window.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/dev/workbench.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

constexpr int width = 720;
constexpr int height = 1280;
constexpr float frame_dt = 1.0f / 60.0f;
// To the first stop point, where the enemies come out and the fight begins.
constexpr int warm_up_frames = 5 * 60;

const engine::component_registry& registry() {
  static const engine::component_registry r = [] {
    engine::component_registry reg;
    trackshot::register_all_components(reg);
    return reg;
  }();
  return r;
}

// The first level played up to its fight, in a window with the workbench over it.
struct examined_level {
  std::unique_ptr<engine::game_window> window;
  engine::key_store keys = engine::key_store::in_memory();
  engine::input_state input;
  std::unique_ptr<engine::scene_runner> runner;
  std::unique_ptr<engine::automation> driver;
  std::unique_ptr<engine::workbench> tool;

  explicit examined_level(std::string* error) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = engine::game_window::open(width, height, error);
    if (!window) return;
    keys.set_int("Level", 0);
    keys.set_int(trackshot::GameManager::picked_level_key, 0);
    engine::ui_system::set_registry(&registry());
    input.set_screen_size(width, height);
    engine::scene_services services;
    services.keys = &keys;
    services.input = &input;
    runner = std::make_unique<engine::scene_runner>(
        registry(), services,
        engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", 1, frame_dt});
    if (!runner->load().empty()) throw std::runtime_error("the game scene does not load");
    driver = std::make_unique<engine::automation>(*runner);
    tool = engine::open_workbench(*driver, *runner, *window, false);
    if (!tool) {
      *error = "the workbench did not start";
      return;
    }
    trackshot::GameManager::ins->play();
    for (int i = 0; i < warm_up_frames; ++i) runner->step();
    tool->select(runner->current().find_first_with_tag("Enemy").get());
  }
  void frame() {
    runner->step();
    window->draw(runner->current());
  }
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
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    level.frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench_support::allocations() - before) / double(frames ? frames : 1);
  state.SetLabel(open ? "workbench open, an enemy selected" : "workbench closed");
}
BENCHMARK(BM_FightFrameInTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
