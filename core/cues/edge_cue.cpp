/*
 * Pushes a point outside the view out to a frame set in from the screen's edge, then rounds the
 * on-screen direction to one of eight headings.
 */
#include "core/cues/edge_cue.hpp"

#include <algorithm>
#include <cmath>

namespace trackshot {

edge_cue place_edge_cue(engine::vec3 view, engine::vec2 tan_half, engine::vec2 screen, float margin) {
  edge_cue cue;
  if (tan_half.x <= 0 || tan_half.y <= 0) return cue;
  engine::vec2 d;
  if (view.z > 0) {
    // Scaled so that 1 is the edge of the view on either axis.
    d = {view.x / view.z / tan_half.x, view.y / view.z / tan_half.y};
    if (std::abs(d.x) <= 1 && std::abs(d.y) <= 1) {
      cue.in_view = true;
      return cue;
    }
  } else {
    // Behind: the side it lies on matters, its height hardly (the player turns, not looks up).
    d = {view.x / tan_half.x, 0.25f * view.y / tan_half.y};
    // A point straight behind has no side, so it goes right; this also keeps `reach` above zero.
    if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f) d = {1, 0};
  }
  const float reach = std::max(std::abs(d.x), std::abs(d.y));
  const engine::vec2 edge{d.x / reach, d.y / reach};
  const engine::vec2 half{std::max(0.0f, screen.x / 2 - margin), std::max(0.0f, screen.y / 2 - margin)};
  cue.pixel = {screen.x / 2 + edge.x * half.x, screen.y / 2 + edge.y * half.y};
  const float angle = std::atan2(edge.y * half.y, edge.x * half.x);
  const int step = static_cast<int>(std::lround(angle / (engine::pi / 4)));
  // Brings negative steps into 0 to 7: -2, straight down, becomes 6.
  cue.heading = ((step % 8) + 8) % 8;
  return cue;
}

}  // namespace trackshot
