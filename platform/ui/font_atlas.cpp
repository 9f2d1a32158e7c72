/*
 * Turns a TrueType font into glyph pages, one texture with its metrics per pixel size, and
 * converts text between UTF-8 and code points. load reads the font and settles which wanted
 * characters it has; that sorted list then fixes the glyph order in bake, in the cache entries and
 * in find. page returns a kept page or builds one: cached_or_baked takes the glyphs from disk or
 * from bake, and page_of turns them into a texture. A cache that cannot be used costs a new bake,
 * not the page.
 */
#include "platform/ui/font_atlas.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/diag/log.hpp"
#include "platform/store/cache_file.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

namespace {

// Larger requests share the page of this size, because page clamps before it looks up.
constexpr int max_page_size = 200;
constexpr int max_atlas_side = 4096;

// Latin-1 plus the punctuation that game texts use.
std::vector<char32_t> wanted_codepoints() {
  // Listed in rising order; 127 to 159 are control codes and stay out.
  std::vector<char32_t> cps;
  for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0xFFFD})
    cps.push_back(c);
  return cps;
}

// A baked page as a cache entry's body: side and glyph count (4 bytes each), ascent, descent and
// line height, each glyph's nine floats, then the alpha rows.
template <class T>
void put(std::string& out, T v) {
  // Copies the bytes as they lie in memory, so an entry must be read with the byte order that
  // wrote it.
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  out.append(b, sizeof(T));
}

template <class T>
T take(std::string_view in, std::size_t& at) {
  // No bounds check here: unpack compares the body's length before it reads.
  T v;
  std::memcpy(&v, in.data() + at, sizeof(T));
  at += sizeof(T);
  return v;
}

// pack, unpack and the length check depend on this count; storing another glyph field means
// changing them together.
constexpr std::size_t floats_per_glyph = 9;

}  // namespace

struct font_atlas::font_data {
  // info keeps a pointer into these bytes, so they must stay in place and unchanged while info is
  // in use.
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  std::vector<char32_t> present;  // wanted codepoints the font has, sorted
  std::string identity;           // the file and its version, for the glyph cache
};

// Defined here because destroying font_ needs the complete font_data, which the header only
// declares.
font_atlas::~font_atlas() = default;

// Binary search over the sorted codepoints; the position found is also the index into glyphs. A
// missing character falls back to '?', and a page without even that gives an empty glyph, static
// so that the reference outlives the call.
const glyph_info& glyph_page::find(char32_t c) const {
  auto at = [&](char32_t cp) -> const glyph_info* {
    auto it = std::lower_bound(codepoints.begin(), codepoints.end(), cp);
    if (it == codepoints.end() || *it != cp) return nullptr;
    return &glyphs[static_cast<std::size_t>(it - codepoints.begin())];
  };
  if (const glyph_info* g = at(c)) return *g;
  if (const glyph_info* g = at(U'?')) return *g;
  static const glyph_info none{};
  return none;
}

std::unique_ptr<font_atlas> font_atlas::load(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<font_atlas> {
    if (error) *error = "font '" + path + "': " + why;
    return nullptr;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot be opened");
  auto data = std::make_unique<font_data>();
  data->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data->bytes.empty()) return fail("the file is empty");
  const int offset = stbtt_GetFontOffsetForIndex(data->bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&data->info, data->bytes.data(), offset))
    return fail("not a TrueType font");
  // Glyph 0 is the font's missing-character shape, so index 0 means the character is absent.
  for (char32_t c : wanted_codepoints())
    if (stbtt_FindGlyphIndex(&data->info, static_cast<int>(c)) != 0) data->present.push_back(c);
  if (std::find(data->present.begin(), data->present.end(), U'?') == data->present.end())
    return fail("the font has no '?' glyph to stand in for missing characters");
  std::sort(data->present.begin(), data->present.end());
  std::error_code ec;
  const auto stamp = std::filesystem::last_write_time(path, ec);
  // Part of the cache key: a font file with another size or date no longer matches its old
  // entries. A date that cannot be read counts as 0 instead of failing the load.
  data->identity = path + "|" + std::to_string(data->bytes.size()) + "|" +
                   std::to_string(ec ? 0LL : static_cast<long long>(stamp.time_since_epoch().count())) + "|" +
                   std::to_string(data->present.size());
  std::unique_ptr<font_atlas> atlas(new font_atlas());
  // An empty path turns the glyph cache off.
  atlas->cache_ = cache_folder("fonts").value_or(std::filesystem::path());
  atlas->font_ = std::move(data);
  return atlas;
}

font_atlas* font_atlas::shared(std::string* error) {
  // Declared before instance, whose initialiser writes it. Both are set up once per process, so a
  // failed load is not retried and later callers get the same message.
  static std::string load_error;
  static std::unique_ptr<font_atlas> instance = [] {
    auto a = load(default_font_file, &load_error);
    if (!a) log::error("UI text cannot be drawn: " + load_error + " (install fonts-dejavu-core)");
    return a;
  }();
  if (!instance && error) *error = load_error;
  return instance.get();
}

const glyph_page& font_atlas::page(int pixel_size) {
  pixel_size = std::clamp(pixel_size, 1, max_page_size);
  auto it = pages_.find(pixel_size);
  // Map nodes do not move when others are added, so references returned earlier stay valid while
  // the atlas lives.
  if (it == pages_.end()) it = pages_.emplace(pixel_size, page_of(cached_or_baked(pixel_size))).first;
  return it->second;
}

float font_atlas::kerning(int pixel_size, char32_t left, char32_t right) const {
  // Kerning comes in font units; this is the same em scale that bake uses, so it adds up with the
  // glyph advances.
  const float scale = stbtt_ScaleForMappingEmToPixels(&font_->info, static_cast<float>(pixel_size));
  return scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(left),
                                                                  static_cast<int>(right)));
}

std::string font_atlas::pack(const baked_page& page) {
  std::string body;
  // The 20 is the header: two 4-byte integers and three 4-byte floats.
  body.reserve(20 + page.glyphs.size() * floats_per_glyph * 4 + page.alpha.size());
  put<std::uint32_t>(body, static_cast<std::uint32_t>(page.side));
  put<std::uint32_t>(body, static_cast<std::uint32_t>(page.glyphs.size()));
  for (float f : {page.ascent, page.descent, page.line_height}) put(body, f);
  for (const glyph_info& g : page.glyphs)
    for (float f : {g.uv.x, g.uv.y, g.uv.w, g.uv.h, g.offset.x, g.offset.y, g.size.x, g.size.y, g.advance})
      put(body, f);
  body.append(reinterpret_cast<const char*>(page.alpha.data()), page.alpha.size());
  return body;
}

std::optional<font_atlas::baked_page> font_atlas::unpack(std::string_view body, std::size_t glyphs) {
  if (body.size() < 20) return std::nullopt;
  std::size_t at = 0;
  baked_page page;
  const auto side = take<std::uint32_t>(body, at);
  const auto count = take<std::uint32_t>(body, at);
  // The count is compared first, so the length is computed from a known number. With 100 glyphs
  // and side 128 the body must be 20 + 3600 + 16384 = 20004 bytes; anything else is refused before
  // a glyph is read.
  if (count != glyphs || side < 1 || side > max_atlas_side ||
      body.size() != 20 + count * floats_per_glyph * 4 + std::size_t{side} * side)
    return std::nullopt;
  page.side = static_cast<int>(side);
  page.ascent = take<float>(body, at);
  page.descent = take<float>(body, at);
  page.line_height = take<float>(body, at);
  page.glyphs.resize(count);
  for (glyph_info& g : page.glyphs)
    for (float* f : {&g.uv.x, &g.uv.y, &g.uv.w, &g.uv.h, &g.offset.x, &g.offset.y, &g.size.x, &g.size.y, &g.advance})
      *f = take<float>(body, at);
  page.alpha.assign(body.begin() + static_cast<std::ptrdiff_t>(at), body.end());
  return page;
}

font_atlas::baked_page font_atlas::cached_or_baked(int pixel_size) const {
  const std::string key = "glyphs|" + font_->identity + "|" + std::to_string(pixel_size);
  const std::filesystem::path file = cache_.empty() ? cache_ : cache_entry_path(cache_, key);
  if (!cache_.empty()) {
    std::string why;
    if (const auto body = read_cache_entry(file, key, &why)) {
      if (auto page = unpack(*body, font_->present.size())) {
        // The body does not hold the pixel size; it is part of the key and is put back here.
        page->pixel_size = pixel_size;
        return std::move(*page);
      }
      why = "its glyphs do not fit the font";
    }
    if (!why.empty()) log::info("glyph cache: ignoring '" + file.string() + "': " + why);
  }
  baked_page page = bake(pixel_size);
  page.pixel_size = pixel_size;
  std::string why;
  // The page is already complete, so a failed write is logged and the caller still gets it.
  if (!cache_.empty() && !write_cache_entry(file, key, pack(page), &why))
    log::info("glyph cache: " + why + "; the glyphs will be baked again next time");
  return page;
}

font_atlas::baked_page font_atlas::bake(int pixel_size) const {
  baked_page page;
  const float scale = stbtt_ScaleForMappingEmToPixels(&font_->info, static_cast<float>(pixel_size));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font_->info, &ascent, &descent, &gap);
  page.ascent = static_cast<float>(ascent) * scale;
  // The font gives descent as a negative number. With ascent 800, descent -200, gap 0 and scale
  // 0.02 the page has ascent 16, descent 4 and line height 20.
  page.descent = static_cast<float>(-descent) * scale;
  page.line_height = static_cast<float>(ascent - descent + gap) * scale;

  // Same order as present, so the packed results stay parallel to the codepoints that page_of
  // copies.
  std::vector<int> cps(font_->present.begin(), font_->present.end());
  std::vector<stbtt_packedchar> packed(cps.size());
  stbtt_pack_range range{};
  // STBTT_POINT_SIZE makes the size negative, which stb reads as an em size. A plain positive size
  // would mean ascent-to-descent height and would not agree with scale above.
  range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixel_size));
  range.array_of_unicode_codepoints = cps.data();
  range.num_chars = static_cast<int>(cps.size());
  range.chardata_for_range = packed.data();

  // The smallest square that holds every glyph.
  int side = 128;
  // Tries 128, 256 and so on, up to 4096, which is also the largest side unpack accepts. The alpha
  // is cleared for each try so that no glyph of a smaller attempt remains.
  for (;; side *= 2) {
    page.alpha.assign(static_cast<std::size_t>(side) * side, 0);
    stbtt_pack_context ctx;
    int ok = 0;
    // One pixel of padding keeps neighbouring glyphs apart when the texture is sampled.
    if (stbtt_PackBegin(&ctx, page.alpha.data(), side, side, 0, 1, nullptr)) {
      ok = stbtt_PackFontRanges(&ctx, font_->bytes.data(), 0, &range, 1);
      stbtt_PackEnd(&ctx);
    }
    if (ok || side >= max_atlas_side) break;
  }
  page.side = side;

  const float inv = 1.0f / static_cast<float>(side);
  page.glyphs.reserve(packed.size());
  for (const stbtt_packedchar& p : packed) {
    glyph_info g;
    // stb counts rows from the top while v runs up, so the lower edge is side - y1. For side 128
    // and rows 10 to 20, v starts at 108 / 128, which is where page_of puts those rows after its
    // flip.
    g.uv = {p.x0 * inv, (side - p.y1) * inv, (p.x1 - p.x0) * inv, (p.y1 - p.y0) * inv};
    // yoff2 is the bottom edge measured downward from the baseline. With yoff -12 and yoff2 3 the
    // quad starts 3 pixels below the baseline and is 15 high.
    g.offset = {p.xoff, -p.yoff2};
    g.size = {p.xoff2 - p.xoff, p.yoff2 - p.yoff};
    g.advance = p.xadvance;
    page.glyphs.push_back(g);
  }
  return page;
}

glyph_page font_atlas::page_of(baked_page baked) const {
  glyph_page page;
  page.pixel_size = baked.pixel_size;
  page.ascent = baked.ascent;
  page.descent = baked.descent;
  page.line_height = baked.line_height;
  page.codepoints = font_->present;
  page.glyphs = std::move(baked.glyphs);
  // stb writes rows from the top; texture rows run upward.
  const int side = baked.side;
  std::vector<color32> px(baked.alpha.size());
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      px[static_cast<std::size_t>((side - 1 - y) * side + x)] = {255, 255, 255, baked.alpha[static_cast<std::size_t>(y * side + x)]};
  page.atlas = std::make_shared<texture>(side, side);
  page.atlas->set_pixels32(px);
  page.atlas->name = "ui glyphs " + std::to_string(baked.pixel_size) + "px";
  page.atlas->apply();
  return page;
}

std::vector<char32_t> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  decode_utf8(s, out);
  return out;
}

void decode_utf8(std::string_view s, std::vector<char32_t>& out) {
  out.clear();
  // A code point takes at least one byte, so the list cannot outgrow this during the loop.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character, such as a stray continuation byte.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text is malformed too. Moving on by one byte lets
    // decoding recover at the next valid lead byte.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

// The reverse split, six bits per continuation byte: 0x20AC becomes E2 82 AC. Values are written
// as given, without a range check.
std::string encode_utf8(const std::vector<char32_t>& cps) {
  std::string s;
  for (char32_t c : cps) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

}  // namespace engine
