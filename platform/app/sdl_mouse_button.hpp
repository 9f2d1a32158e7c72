#pragma once
// SDL's mouse buttons as the input module numbers them (0 left, 1 right, 2 middle); -1 for any
// other button. The window and the workbench's panels read the same events.

#include <SDL.h>

namespace engine {

[[nodiscard]] inline int sdl_mouse_button_index(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace engine
