#pragma once
// What the UI hands the renderer each frame: screen-space quads and runs of text glyphs,
// drawn in list order (later over earlier) with alpha blending on top of the 3D view.
// Rects are in screen pixels with the origin at the bottom-left; uv rects in 0..1 texture
// coordinates with v = 0 at the texture's bottom row.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/rect.hpp"
#include "platform/render/texture.hpp"

namespace engine {

// How much of an image is shown: the fill amount (0..1) of it, cut from an origin.
enum class fill_method : std::uint8_t { none, horizontal, vertical, radial360 };

// fill_origin for horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: the cut starts at 0 bottom, 1 right, 2 top, 3 left and sweeps clockwise when
// fill_clockwise is set, counter-clockwise otherwise.
struct ui_glyph_quad {
  rect screen;
  rect uv;
};

struct ui_draw_cmd {
  enum kind : std::uint8_t { quad, text };

  kind type = quad;
  rect screen;                    // the quad; for text, the label's rect (for reference)
  engine::color color{1, 1, 1, 1};  // multiplies the texture (or is the colour without one)
  const texture* tex = nullptr;   // null: a plain colour; for text, the glyph atlas
  rect uv{0, 0, 1, 1};
  fill_method fill = fill_method::none;
  int fill_origin = 0;
  float fill_amount = 1;
  bool fill_clockwise = true;
  // For text: glyphs[first_glyph .. first_glyph + glyph_count) of the list, already laid out.
  std::uint32_t first_glyph = 0;
  std::uint32_t glyph_count = 0;
  // When set, nothing is drawn outside clip.
  bool clipped = false;
  rect clip;
};

class ui_draw_list {
 public:
  std::vector<ui_draw_cmd> cmds;
  std::vector<ui_glyph_quad> glyphs;  // the glyphs of every text command, in order

  // Keeps the storage so that a steady frame allocates nothing.
  void clear() {
    cmds.clear();
    glyphs.clear();
  }
  ui_draw_cmd& add_quad(rect screen, engine::color c, const texture* tex = nullptr,
                        rect uv = {0, 0, 1, 1}) {
    ui_draw_cmd& cmd = cmds.emplace_back();
    cmd.screen = screen;
    cmd.color = c;
    cmd.tex = tex;
    cmd.uv = uv;
    return cmd;
  }
  // Starts a text command; add its glyphs with add_glyph before the next command.
  ui_draw_cmd& begin_text(rect screen, engine::color c, const texture* atlas) {
    ui_draw_cmd& cmd = cmds.emplace_back();
    cmd.type = ui_draw_cmd::text;
    cmd.screen = screen;
    cmd.color = c;
    cmd.tex = atlas;
    cmd.first_glyph = static_cast<std::uint32_t>(glyphs.size());
    return cmd;
  }
  // Throws std::logic_error unless the last command is a text command.
  void add_glyph(rect screen, rect uv) {
    if (cmds.empty() || cmds.back().type != ui_draw_cmd::text)
      throw std::logic_error("ui_draw_list::add_glyph: no text command to add the glyph to (call begin_text first)");
    glyphs.push_back({screen, uv});
    ++cmds.back().glyph_count;
  }
};

}  // namespace engine
