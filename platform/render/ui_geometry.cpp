/*
 * Turns draw commands into a flat triangle list plus batches that index it. build() passes each
 * command to add_command(), which opens or reuses a batch and then emits a cut quad, a radial fan
 * or one quad per glyph. Triangles are counted on the last batch, so a batch has to be open before
 * any are added.
 */
#include "platform/render/ui_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Directions of the radial origins (bottom, right, top, left) as angles in degrees,
// counter-clockwise from +x.
constexpr float origin_angle[4] = {270, 0, 90, 180};

// Where the ray from the centre of [-1, 1]^2 at this angle leaves the square.
vec2 square_edge_point(float degrees) {
  const float a = degrees * deg2rad;
  const vec2 d{std::cos(a), std::sin(a)};
  // Scales the longer component to 1. At 45 degrees both are about 0.707, so the point becomes the
  // corner (1, 1). The two are never both zero, so the division holds.
  const float s = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
  return d * s;
}

vec2 lerp_in(rect r, vec2 t) { return {r.x + r.w * t.x, r.y + r.h * t.y}; }

bool same_batch(const ui_batch& b, const ui_draw_cmd& cmd) {
  if (b.tex != cmd.tex || b.clipped != cmd.clipped) return false;
  // The clip rect counts only when clipping is on; unclipped commands batch together whatever
  // their clip holds.
  return !b.clipped || b.clip == cmd.clip;
}
}  // namespace

// The uv rect shrinks by the same share as the screen rect, so the image is cut rather than
// squeezed. A width of 200 at amount 0.25 from the right keeps 50 pixels and moves x by 150; a uv
// width of 1 keeps 0.25 and moves by 0.75. Other methods return both rects unchanged.
fill_cut cut_linear_fill(rect screen, rect uv, fill_method method, int origin, float amount) {
  const float t = std::clamp(amount, 0.0f, 1.0f);
  if (method == fill_method::horizontal) {
    const float keep_w = screen.w * t, keep_u = uv.w * t;
    if (origin == 1) {  // from the right edge
      screen.x += screen.w - keep_w;
      uv.x += uv.w - keep_u;
    }
    screen.w = keep_w;
    uv.w = keep_u;
  } else if (method == fill_method::vertical) {
    const float keep_h = screen.h * t, keep_v = uv.h * t;
    if (origin == 1) {  // from the top edge
      screen.y += screen.h - keep_h;
      uv.y += uv.h - keep_v;
    }
    screen.h = keep_h;
    uv.h = keep_v;
  }
  return {screen, uv};
}

// Example: origin 2 (top, 90 degrees), amount 0.5, clockwise sweeps to -90. The corners at 45 and
// -45 fall inside, giving the centre, (0.5, 1), (1, 1), (1, 0) and (0.5, 0).
std::vector<vec2> radial_fill_outline(int origin, float amount, bool clockwise) {
  std::vector<vec2> out;
  const float t = std::clamp(amount, 0.0f, 1.0f);
  if (t <= 0) return out;
  const float start = origin_angle[std::clamp(origin, 0, 3)];
  const float sweep = 360.0f * t * (clockwise ? -1.0f : 1.0f);
  auto to_unit = [](vec2 p) { return p * 0.5f + 0.5f; };
  out.push_back({0.5f, 0.5f});
  out.push_back(to_unit(square_edge_point(start)));
  // Corners sit at 45 + 90k degrees; include those strictly inside the sweep, in order.
  const float step = clockwise ? -90.0f : 90.0f;
  float corner = clockwise ? std::floor((start - 45) / 90) * 90 + 45 : std::ceil((start - 45) / 90) * 90 + 45;
  if (corner == start) corner += step;
  // Strict comparison: a corner exactly at the end of the sweep is left to the final push, so it
  // is not added twice.
  while (clockwise ? corner > start + sweep : corner < start + sweep) {
    out.push_back(to_unit(square_edge_point(corner)));
    corner += step;
  }
  out.push_back(to_unit(square_edge_point(start + sweep)));
  return out;
}

void ui_geometry::build(const ui_draw_list& list) {
  vertices.clear();
  batches.clear();
  for (const ui_draw_cmd& cmd : list.cmds) add_command(cmd, list);
}

void ui_geometry::open_batch(const ui_draw_cmd& cmd) {
  // Only the last batch may be extended; joining an earlier one would draw this command beneath
  // those in between.
  if (!batches.empty() && same_batch(batches.back(), cmd)) return;
  const auto first = static_cast<std::uint32_t>(vertices.size());
  batches.push_back({cmd.tex, cmd.clipped, cmd.clip, first, 0});
}

void ui_geometry::add_triangle(const ui_vertex& a, const ui_vertex& b, const ui_vertex& c) {
  vertices.insert(vertices.end(), {a, b, c});
  batches.back().count += 3;
}

void ui_geometry::add_quad(rect screen, rect uv, engine::color c) {
  if (screen.w <= 0 || screen.h <= 0) return;
  const ui_vertex bl{screen.min(), uv.min(), c};
  const ui_vertex br{{screen.x + screen.w, screen.y}, {uv.x + uv.w, uv.y}, c};
  const ui_vertex tr{screen.max(), uv.max(), c};
  const ui_vertex tl{{screen.x, screen.y + screen.h}, {uv.x, uv.y + uv.h}, c};
  add_triangle(bl, br, tr);
  add_triangle(bl, tr, tl);
}

void ui_geometry::add_radial(const ui_draw_cmd& cmd) {
  const std::vector<vec2> outline = radial_fill_outline(cmd.fill_origin, cmd.fill_amount, cmd.fill_clockwise);
  auto vertex = [&](vec2 unit) { return ui_vertex{lerp_in(cmd.screen, unit), lerp_in(cmd.uv, unit), cmd.color}; };
  // Each triangle joins the centre to two neighbouring outline points; an empty outline adds none.
  for (std::size_t i = 2; i < outline.size(); ++i)
    add_triangle(vertex(outline[0]), vertex(outline[i - 1]), vertex(outline[i]));
}

void ui_geometry::add_command(const ui_draw_cmd& cmd, const ui_draw_list& list) {
  // Invisible commands leave before open_batch(), so they do not split the batch around them.
  if (cmd.color.a <= 0) return;
  open_batch(cmd);
  if (cmd.type == ui_draw_cmd::text) {
    // The range is cut to the glyphs the list really has, so a stale count cannot read past its
    // end.
    const std::size_t end = std::min<std::size_t>(list.glyphs.size(), std::size_t{cmd.first_glyph} + cmd.glyph_count);
    for (std::size_t g = cmd.first_glyph; g < end; ++g) add_quad(list.glyphs[g].screen, list.glyphs[g].uv, cmd.color);
  } else if (cmd.fill == fill_method::radial360) {
    add_radial(cmd);
  } else {
    const fill_cut cut = cut_linear_fill(cmd.screen, cmd.uv, cmd.fill, cmd.fill_origin, cmd.fill_amount);
    add_quad(cut.screen, cut.uv, cmd.color);
  }
  // A command that emitted nothing leaves no empty batch, and the next one can still join the
  // batch before it.
  if (batches.back().count == 0) batches.pop_back();
}

}  // namespace engine
