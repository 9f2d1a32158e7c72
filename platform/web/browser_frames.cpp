#include "platform/web/browser_frames.hpp"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/app/automation.hpp"
#include "platform/app/app_window.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"

namespace engine {
namespace {

struct browser_loop {
  scene_runner* runner = nullptr;
  app_window* window = nullptr;
  automation* driver = nullptr;
  std::chrono::steady_clock::time_point last;
  std::string answer;
};

browser_loop loop;

// A long gap (the tab came back from the background) counts as one short frame, as on the
// desktop, so the game does not leap ahead.
void frame(void*) {
  const auto now = std::chrono::steady_clock::now();
  const float dt = std::min(std::chrono::duration<float>(now - loop.last).count(), 0.1f);
  loop.last = now;
  loop.runner->step(dt);
}

}  // namespace

void run_browser_frames(scene_runner& runner, automation& driver, app_window& window) {
  loop.runner = &runner;
  loop.driver = &driver;
  loop.window = &window;
  runner.set_frame_hooks(
      [] {
        if (!loop.window->poll(input_state::of(loop.runner->current()))) emscripten_cancel_main_loop();
      },
      [](scene& s) { loop.window->draw(s); });
  loop.last = std::chrono::steady_clock::now();
  emscripten_set_main_loop_arg(frame, nullptr, 0, true);
  __builtin_unreachable();
}

}  // namespace engine

// The answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* trackshot_automation(const char* line) {
  using engine::loop;
  if (!loop.driver) return R"({"ok":false,"error":"the game is not running yet"})";
  const auto answer = loop.driver->run_line(line ? line : "");
  loop.answer = answer.is_null() ? std::string("null")
                                 : answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return loop.answer.c_str();
}
