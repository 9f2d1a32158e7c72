#pragma once
// A run that something else drives frame by frame (the autoplay bot, a recording) shown in a
// window at its own frame time. The window's events go to an input of their own, so only the
// driver plays; a tool over the window (the workbench) still takes the events it wants. While
// `hold` answers true the driver waits after its frame and the window goes on drawing that
// frame, so the run can be paused, stepped and examined. Once the window is closed the rest
// runs at full speed, unseen.

#include <chrono>
#include <functional>

#include "platform/input/input_state.hpp"

namespace engine {

class app_window;
class scene;

class watched_frames {
 public:
  watched_frames(app_window& window, float frame_dt, std::function<bool()> hold = {});

  // Shows the frame the driver has just run, and holds the driver while paused.
  void after_frame(scene& s);
  [[nodiscard]] bool closed() const { return closed_; }

 private:
  using clock = std::chrono::steady_clock;
  // Polls and draws once, held to the frame time; false once the window is closed.
  bool show(scene& s);

  app_window& window_;
  clock::duration frame_;
  clock::time_point next_;
  std::function<bool()> hold_;
  input_state ignored_;
  bool closed_ = false;
};

}  // namespace engine
