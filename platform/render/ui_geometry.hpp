#pragma once
// The UI draw list as triangles: every command becomes vertices in screen pixels with their
// texture coordinates and colour, grouped into batches that share a texture and a clip rect
// (consecutive commands only, so the list's order is kept). Fills are cut here: horizontal
// and vertical ones shrink the quad, radial ones become a fan around the centre.

#include <cstdint>
#include <vector>

#include "platform/render/rect.hpp"
#include "platform/render/texture.hpp"
#include "platform/render/ui_draw_list.hpp"

namespace engine {

struct ui_vertex {
  vec2 position;  // pixels, origin bottom-left
  vec2 uv;
  engine::color color;
};

struct ui_batch {
  const texture* tex = nullptr;
  bool clipped = false;
  rect clip;
  std::uint32_t first = 0;  // into the vertex list; three vertices per triangle
  std::uint32_t count = 0;
};

class ui_geometry {
 public:
  std::vector<ui_vertex> vertices;
  std::vector<ui_batch> batches;

  // Rebuilds from the list, reusing the storage.
  void build(const ui_draw_list& list);

 private:
  void add_command(const ui_draw_cmd& cmd, const ui_draw_list& list);
  void add_quad(rect screen, rect uv, engine::color c);
  void add_radial(const ui_draw_cmd& cmd);
  void add_triangle(const ui_vertex& a, const ui_vertex& b, const ui_vertex& c);
  void open_batch(const ui_draw_cmd& cmd);
};

// The part of a rect (and of its uv rect, in step) that a horizontal or vertical fill shows.
struct fill_cut {
  rect screen;
  rect uv;
};
[[nodiscard]] fill_cut cut_linear_fill(rect screen, rect uv, fill_method method, int origin, float amount);

// The outline of a radial fill in the unit square [0, 1] x [0, 1] of its rect: the centre,
// then the boundary points from the start of the sweep to its end. Empty for amount <= 0.
[[nodiscard]] std::vector<vec2> radial_fill_outline(int origin, float amount, bool clockwise);

}  // namespace engine
