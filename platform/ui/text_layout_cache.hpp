#pragma once
// The last layout of each label's text, laid out again only when what it is laid out from
// changes (text, rect, size, alignment, wrap, spacing, font), so a steady frame's text costs a
// comparison and allocates nothing. Layout is a pure function of those inputs, so a kept result
// is the one layout would give.

#include <string>
#include <unordered_map>

#include "platform/ui/text_layout.hpp"

namespace engine {

class font_atlas;

class text_layout_cache {
 public:
  // The layout of `in` for the label known as `owner` (any stable address).
  const text_layout_result& layout(font_atlas& font, const void* owner, const text_layout_input& in);
  void clear() { kept_.clear(); }

 private:
  struct kept {
    const font_atlas* font = nullptr;
    std::string text;
    rect screen;
    float pixel_size = 0;
    text_anchor alignment = text_anchor::upper_left;
    bool wrap = true;
    float line_spacing = 1;
    bool valid = false;
    text_layout_result result;
  };
  // Labels come and go; past this many the old ones are forgotten at once.
  static constexpr std::size_t most_kept = 1024;
  std::unordered_map<const void*, kept> kept_;
};

}  // namespace engine
