/*
 * Walks the canvases in order, depth first, and appends quads and glyphs to the draw list, so a
 * parent is drawn before its children and a later sibling after an earlier one. build_ui_draw_list
 * chooses where canvases, focus and text cache come from; ui_painter then sends each object's
 * images and labels to the matching paint method. paint_text leaves its layout in layout_, which
 * paint_caret reads, so a label must be laid out before its caret is painted.
 */
#include "platform/ui/ui_draw.hpp"

#include <algorithm>

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/font_atlas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/text_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

namespace {

class ui_painter {
 public:
  ui_painter(ui_draw_list& out, const input_field* focused, text_layout_cache* cache)
      : out_(out), focused_(focused), cache_(cache) {}

  void paint(game_object& o) {
    if (!o.active_in_hierarchy()) return;
    if (auto r = o.get_component<rect_layout>()) {
      for (const auto& c : o.components()) {
        if (!c->is_active_and_enabled()) continue;
        if (auto* img = dynamic_cast<image*>(c.get())) paint_image(*img, r->screen_rect());
        if (auto* label = dynamic_cast<text_label*>(c.get())) paint_text(*label, r->screen_rect());
      }
    }
    const auto& kids = o.get_transform().children();
    for (std::size_t i = 0; i < kids.size(); ++i) paint(kids[i]->object());
  }

 private:
  void paint_image(const image& img, rect screen) {
    const color c = img.drawn_color();
    // Fully transparent pictures (an invisible touch pad) take hits but draw nothing.
    if (c.a <= 0 || screen.w <= 0 || screen.h <= 0) return;
    if (img.get_fill_method() != fill_method::none && img.fill_amount() <= 0) return;
    const sprite& sp = img.get_sprite();
    ui_draw_cmd& cmd = out_.add_quad(screen, c, sp.tex.get(), sp.uv_rect());
    cmd.fill = img.get_fill_method();
    // Only radial360 keeps an origin above 1: a stored 3 stays 3 there and becomes 1 for the other
    // methods.
    cmd.fill_origin = img.get_fill_method() == fill_method::radial360 ? img.fill_origin()
                                                                      : std::min(img.fill_origin(), 1);
    cmd.fill_amount = img.get_fill_method() == fill_method::none ? 1 : img.fill_amount();
    cmd.fill_clockwise = img.fill_clockwise();
  }

  void paint_text(const text_label& label, rect screen) {
    // An empty label is still laid out while its field has focus, since the caret needs a stop and
    // a line height.
    const bool caret = focused_ && focused_->text_component.get() == &label;
    if (label.get_text().empty() && !caret) return;
    font_atlas* font = font_atlas::shared();
    if (!font) return;  // the missing font was logged once
    const float px_per_unit = label.get_transform().lossy_scale().y;
    text_layout_input in{label.get_text(), screen, static_cast<float>(label.font_size()) * px_per_unit,
                         label.alignment(), label.wrap(), label.line_spacing()};
    if (cache_) {
      // The pointer leads into the cache, whose next layout call may drop the entry, so it is used
      // only within this paint_text call.
      layout_ = &cache_->layout(*font, &label, in);
    } else {
      layout_text(*font, in, own_layout_);
      layout_ = &own_layout_;
    }
    const color c = label.drawn_color();
    if (c.a <= 0) return;
    if (!layout_->glyphs.empty()) {
      const texture* atlas = font->page(layout_->pixel_size).atlas.get();
      out_.begin_text(screen, c, atlas);
      for (const ui_glyph_quad& g : layout_->glyphs) out_.add_glyph(g.screen, g.uv);
    }
    if (caret) paint_caret(c, px_per_unit);
  }

  void paint_caret(color c, float px_per_unit) {
    // Stops run from 0 to the character count, so for 5 characters a caret position of 9 is drawn
    // at stop 5.
    const int at = std::clamp(focused_->caret_position(), 0, static_cast<int>(layout_->caret_stops.size()) - 1);
    const vec2 pen = layout_->caret_stops[static_cast<std::size_t>(at)];
    // At least one pixel wide: a scale of 0.2 rounds to 0 and gives 1, a scale of 1.5 gives 3.
    const float width = std::max(1.0f, std::round(2 * px_per_unit));
    // The pen sits on the baseline: with line height 20 and ascent 15 the quad starts 5 below it
    // and spans the full line.
    const float below = layout_->line_height - layout_->ascent;
    out_.add_quad({pen.x, pen.y - below, width, layout_->line_height}, c);
  }

  ui_draw_list& out_;
  const input_field* focused_;
  text_layout_cache* cache_;
  text_layout_result own_layout_;
  const text_layout_result* layout_ = &own_layout_;
};

}  // namespace

void build_ui_draw_list(scene& s, vec2 screen_size, ui_draw_list& out) {
  out.clear();
  if (auto* ui = s.system<ui_system>()) {
    ui->layout(s, screen_size);
    ui_painter painter(out, ui->focused_field(), &ui->text_cache());
    for (canvas* c : ui->ordered_canvases(s)) painter.paint(c->object());
    return;
  }
  // Drawing never adds systems to the scene; layout alone needs none.
  ui_system().layout(s, screen_size);
  // Without a system there is no focused field and no cache, so no caret is drawn and labels are
  // laid out into own_layout_.
  ui_painter painter(out, nullptr, nullptr);
  for (canvas* c : ui_system::canvases_in_order(s)) painter.paint(c->object());
}

}  // namespace engine
