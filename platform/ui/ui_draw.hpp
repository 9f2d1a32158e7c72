#pragma once
// The UI as drawing data: every active canvas, in drawing order, as quads (images with their
// fill, slider parts, the joystick, the entry caret) and glyph runs on the glyph atlas.

#include "platform/math/math.hpp"
#include "platform/render/ui_draw_list.hpp"

namespace engine {

class scene;

// Lays the UI out for this screen size (pixels) and fills `out` (cleared first).
void build_ui_draw_list(scene& s, vec2 screen_size, ui_draw_list& out);

}  // namespace engine
