#pragma once
// Window events into Dear ImGui's input, and the per-frame input state it reads: pointer,
// buttons (a press and release within one frame still counts as a click), wheel, keys, text.

#include <array>
#include <chrono>

#include "platform/math/math.hpp"

union SDL_Event;

namespace engine {

class imgui_feed {
 public:
  // Sets up the current ImGui context's key map.
  imgui_feed();
  // Passes an input event on to ImGui; other events are left alone.
  void feed(const SDL_Event& e);
  // Before ImGui::NewFrame: the display's size, the frame time and the buttons.
  void begin_frame(vec2 window_size, int drawable_w, int drawable_h);

 private:
  std::array<bool, 3> held_{};
  std::array<bool, 3> pressed_{};
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace engine
