#pragma once
// A tool drawn over the game in its window (the workbench). It sees each window event before
// the game does and keeps the ones it takes, and draws over each finished frame.

#include "platform/math/math.hpp"

union SDL_Event;

namespace engine {

class scene;

class window_tool {
 public:
  virtual ~window_tool() = default;
  // True when the event is the tool's alone: the game must not also receive it.
  virtual bool take(const SDL_Event& e) = 0;
  // Draws over the frame of `s` into the window's back buffer (drawable_w x drawable_h pixels).
  virtual void draw(scene& s, vec2 window_size, int drawable_w, int drawable_h) = 0;
};

}  // namespace engine
