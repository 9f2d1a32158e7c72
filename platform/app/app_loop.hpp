#pragma once
// The app's loop, in one place: a window's frames at real time, or headless frames at the
// fixed frame delta, or an automation script that advances frames itself.

#include <functional>
#include <iosfwd>

#include "platform/app/app_window.hpp"
#include "platform/app/automation.hpp"
#include "platform/app/scene_runner.hpp"

namespace engine {

struct app_loop_settings {
  app_window* window = nullptr;    // null: headless
  std::istream* script = nullptr;  // drives the run when given
  std::ostream* answers = nullptr; // where the script's answers go
  long long frames = -1;           // without a script: how many frames; -1 until the window closes
  std::function<void()> between_frames;  // without a script: run before each frame (hot reload)
  std::function<void(scene&)> after_frame;  // after each frame, before it is drawn
  std::function<bool()> hold_frame;  // with a window and no script: true draws the frame without running it (a pause)
};

struct app_loop_report {
  long long frames = 0;
  bool window_closed = false;
  bool script_quit = false;
};

app_loop_report run_app_loop(scene_runner& runner, automation& driver, const app_loop_settings& settings);

}  // namespace engine
