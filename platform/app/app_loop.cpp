/*
 * Runs frames on a scene runner until their source ends: a script comes before a window, and with
 * neither a set number of frames runs. Window polling and drawing go through hooks on the runner,
 * which write a closed window into the report that the scripted and windowed loops test.
 */
#include "platform/app/app_loop.hpp"

#include <algorithm>
#include <chrono>
#include <istream>
#include <ostream>

#include "platform/input/input_state.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_frames.hpp"
#endif

namespace engine {

app_loop_report run_app_loop(scene_runner& runner, automation& driver, const app_loop_settings& settings) {
  app_loop_report report;
  const std::uint64_t first_frame = runner.frames();
  app_window* window = settings.window;
  if (window || settings.after_frame) {
    runner.set_frame_hooks(
        [&] {
          if (window && !window->poll(input_state::of(runner.current()))) report.window_closed = true;
        },
        [&settings, window](scene& s) {
          if (settings.after_frame) settings.after_frame(s);
          if (window) window->draw(s);
        });
  }
  if (settings.script) {
    std::string line;
    while (!driver.quit_requested() && !report.window_closed && std::getline(*settings.script, line)) {
      const auto answer = driver.run_line(line);
      // A null answer prints nothing; others go out one per line and are flushed at once, with
      // invalid UTF-8 replaced instead of throwing.
      if (!answer.is_null() && settings.answers)
        *settings.answers << answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n"
                          << std::flush;
    }
    report.script_quit = driver.quit_requested();
  } else if (window) {
#ifdef __EMSCRIPTEN__
    if (settings.frames < 0) run_browser_frames(runner, driver, *window);
#endif
    // Real time, with a long stall (a debugger, a dragged window) counted as one short frame.
    auto last = std::chrono::steady_clock::now();
    for (long long n = 0; !report.window_closed && (settings.frames < 0 || n < settings.frames); ++n) {
      const auto now = std::chrono::steady_clock::now();
      const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
      last = now;
      // A held pass skips the step, so it polls and draws itself. The clock has already moved on,
      // so the pause adds nothing to the next dt, and --n cancels the loop's ++n, so held passes
      // do not use up settings.frames.
      if (settings.hold_frame && settings.hold_frame()) {
        if (!window->poll(input_state::of(runner.current()))) report.window_closed = true;
        window->draw(runner.current());
        --n;
        continue;
      }
      if (settings.between_frames) settings.between_frames();
      runner.step(dt);
    }
  } else {
    for (long long i = 0; i < settings.frames; ++i) {
      if (settings.between_frames) settings.between_frames();
      runner.step();
    }
  }
  // The hooks refer to this call's report, so they must be cleared before it returns.
  runner.set_frame_hooks({}, {});
  report.frames = (long long)(runner.frames() - first_frame);
  return report;
}

}  // namespace engine
