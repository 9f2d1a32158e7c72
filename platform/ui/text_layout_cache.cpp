/*
 * Looks up a label's kept entry by owner address, compares its saved inputs one by one, and reruns
 * layout_text into that same entry on any difference.
 */
#include "platform/ui/text_layout_cache.hpp"

namespace engine {

namespace {
bool same_rect(const rect& a, const rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
}  // namespace

const text_layout_result& text_layout_cache::layout(font_atlas& font, const void* owner,
                                                    const text_layout_input& in) {
  // Clearing destroys the results behind references returned earlier, so a caller must finish with
  // one before asking for another label's layout.
  if (kept_.size() >= most_kept && !kept_.contains(owner)) kept_.clear();
  kept& k = kept_[owner];
  if (k.valid && k.font == &font && k.text == in.text && same_rect(k.screen, in.screen) &&
      k.pixel_size == in.pixel_size && k.alignment == in.alignment && k.wrap == in.wrap &&
      k.line_spacing == in.line_spacing)
    return k.result;
  layout_text(font, in, k.result);
  k.font = &font;
  k.text.assign(in.text);
  k.screen = in.screen;
  k.pixel_size = in.pixel_size;
  k.alignment = in.alignment;
  k.wrap = in.wrap;
  k.line_spacing = in.line_spacing;
  k.valid = true;
  return k.result;
}

}  // namespace engine
