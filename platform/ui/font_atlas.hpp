#pragma once
// Glyphs of the UI font (DejaVu Sans) rasterised with stb_truetype into one atlas texture per
// pixel size, so that text drawn at the screen's scale maps one atlas pixel to one screen pixel.
// A page is baked the first time its size is drawn and kept in the cache's "fonts" folder
// (platform/store/cache_file.hpp) for the next start, keyed by the font file, its size and date
// and the pixel size; an entry that does not read back soundly is baked again.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/rect.hpp"
#include "platform/render/texture.hpp"

namespace engine {

struct glyph_info {
  rect uv;            // in the atlas, 0..1, v up
  vec2 offset{0, 0};  // lower-left corner of the quad from the pen on the baseline, pixels, y up
  vec2 size{0, 0};    // quad size in pixels (zero for a space)
  float advance = 0;  // pen movement in pixels
};

// The glyphs of one pixel size.
struct glyph_page {
  int pixel_size = 0;
  float ascent = 0;    // above the baseline, pixels
  float descent = 0;   // below the baseline, pixels (positive)
  float line_height = 0;
  std::shared_ptr<texture> atlas;
  // Characters that the font lacks show as the replacement glyph ('?').
  [[nodiscard]] const glyph_info& find(char32_t c) const;

  std::vector<char32_t> codepoints;  // sorted
  std::vector<glyph_info> glyphs;    // parallel to codepoints
};

class font_atlas {
 public:
  static constexpr const char* default_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The process-wide atlas of the UI font; null with *error naming the file when the font
  // cannot be read (then text is laid out but not drawn, and the error is logged once).
  [[nodiscard]] static font_atlas* shared(std::string* error = nullptr);

  // Reads a TrueType file; null with *error naming the file and the cause.
  [[nodiscard]] static std::unique_ptr<font_atlas> load(const std::string& path, std::string* error);

  // The page for a pixel size (clamped to 1..512), rasterised on first use.
  [[nodiscard]] const glyph_page& page(int pixel_size);
  // Kerning between two characters at a pixel size, pixels.
  [[nodiscard]] float kerning(int pixel_size, char32_t left, char32_t right) const;

  ~font_atlas();
  font_atlas(const font_atlas&) = delete;
  font_atlas& operator=(const font_atlas&) = delete;

 private:
  font_atlas() = default;
  struct font_data;
  // A page before its texture: the alpha rows as stb writes them, from the top.
  struct baked_page {
    int pixel_size = 0;
    float ascent = 0, descent = 0, line_height = 0;
    int side = 0;
    std::vector<std::uint8_t> alpha;
    std::vector<glyph_info> glyphs;
  };
  [[nodiscard]] baked_page bake(int pixel_size) const;
  [[nodiscard]] baked_page cached_or_baked(int pixel_size) const;
  [[nodiscard]] glyph_page page_of(baked_page baked) const;
  [[nodiscard]] static std::string pack(const baked_page& page);
  [[nodiscard]] static std::optional<baked_page> unpack(std::string_view body, std::size_t glyphs);

  std::unique_ptr<font_data> font_;
  std::filesystem::path cache_;
  std::map<int, glyph_page> pages_;
};

// Decodes UTF-8; malformed bytes each read as U+FFFD.
[[nodiscard]] std::vector<char32_t> decode_utf8(std::string_view s);
// The same into a kept list (cleared first), which allocates only when it must grow.
void decode_utf8(std::string_view s, std::vector<char32_t>& out);
[[nodiscard]] std::string encode_utf8(const std::vector<char32_t>& cps);

}  // namespace engine
