#pragma once
// Where a cue for a point the camera cannot see goes: on the screen's edge, in the direction the
// player has to turn, and which of eight headings the arrow there points along. Pure geometry,
// so the placement can be checked without a scene.

#include "platform/math/math.hpp"

namespace trackshot {

struct edge_cue {
  // The point is inside the view: no arrow is wanted.
  bool in_view = false;
  // The arrow's centre on the screen, in pixels from the bottom-left corner.
  engine::vec2 pixel{0, 0};
  // 0 points right, then every 45 degrees counter-clockwise (2 up, 4 left, 6 down).
  int heading = 0;
};

// `view` is the point in view space (+x right, +y up, +z ahead), `tan_half` the half width and
// height of the view at distance 1, `screen` the screen size and `margin` how far in from the
// edge the arrow's centre sits. A point behind the player is shown on the side it lies on.
[[nodiscard]] edge_cue place_edge_cue(engine::vec3 view, engine::vec2 tan_half, engine::vec2 screen, float margin);

}  // namespace trackshot
