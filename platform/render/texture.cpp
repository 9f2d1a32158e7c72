/*
 * Keeps pixels in memory, reads them from image files and cuts sprites out of them. Pixel writes
 * change only the memory; apply or apply_region then raises the revision. A holder of a copy
 * passes the revision it has to changed_since and learns which pixels to refresh, and uploaded
 * starts a new span of changes. Rows run from the bottom up.
 */
#include "platform/render/texture.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace engine {

namespace {
// Rounds to the nearest level: 0.5 becomes 127.5 and then 128, where a plain cast would give 127.
std::uint8_t to_level(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Zero passes, and gives a texture without pixels.
void check_size(int width, int height) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("texture size " + std::to_string(width) + " x " +
                                std::to_string(height) + " is negative");
}

// In C++ -1 % 4 is -1, so n is added and the remainder taken again, which gives 3. n must be above
// zero.
int wrap_index(int i, int n, texture_wrap wrap) {
  if (wrap == texture_wrap::repeat) return ((i % n) + n) % n;
  return std::clamp(i, 0, n - 1);
}
}  // namespace

color32 to_color32(color c) { return {to_level(c.r), to_level(c.g), to_level(c.b), to_level(c.a)}; }

color to_color(color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

texture::texture(int width, int height, color32 fill) { resize(width, height, fill); }

std::shared_ptr<texture> texture::load(const std::string& path, std::string* error) {
  int w = 0, h = 0, channels = 0;
  stbi_set_flip_vertically_on_load(1);  // files store the top row first; ours is the bottom
  // The final 4 asks for four channels whatever the file holds, which the byte copy below relies
  // on.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = "cannot read texture '" + path + "': " + stbi_failure_reason();
    return nullptr;
  }
  auto t = std::make_shared<texture>();
  t->width_ = w;
  t->height_ = h;
  t->pixels_.resize(static_cast<std::size_t>(w) * h);
  std::copy_n(data, t->pixels_.size() * 4, reinterpret_cast<std::uint8_t*>(t->pixels_.data()));
  stbi_image_free(data);
  const auto slash = path.find_last_of('/');
  t->name = slash == std::string::npos ? path : path.substr(slash + 1);
  return t;
}

// Rows lie one after another: in a texture 4 wide, pixel (2, 1) is at 1 * 4 + 2 = 6. The check
// matters because x = 4 would otherwise land silently in the next row.
std::size_t texture::index_of(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is outside the " + std::to_string(width_) + " x " +
                            std::to_string(height_) + " texture '" + name + "'");
  return static_cast<std::size_t>(y) * width_ + x;
}

color texture::get_pixel(int x, int y) const { return to_color(pixels_[index_of(x, y)]); }

void texture::set_pixel(int x, int y, color c) { pixels_[index_of(x, y)] = to_color32(c); }

color32 texture::get_pixel32(int x, int y) const { return pixels_[index_of(x, y)]; }

void texture::set_pixel32(int x, int y, color32 c) { pixels_[index_of(x, y)] = c; }

// At width 4, u = 0.5 gives fx = 1.5, an even blend of pixels 1 and 2. At u = 0, fx is -0.5 and x0
// is -1: repeat blends pixels 3 and 0, while clamping reads pixel 0 twice. floor is needed because
// a cast would round -0.5 up to 0.
color texture::get_pixel_bilinear(float u, float v) const {
  if (pixels_.empty()) return {0, 0, 0, 0};
  // Pixel centres sit at (i + 0.5) / size.
  const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  auto at = [&](int x, int y) {
    return to_color(pixels_[static_cast<std::size_t>(wrap_index(y, height_, wrap)) * width_ +
                            wrap_index(x, width_, wrap)]);
  };
  auto mix = [](color a, color b, float t) {
    return color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
  };
  return mix(mix(at(x0, y0), at(x0 + 1, y0), tx), mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

// The count must match exactly. The revision stays as it is, so an apply has to follow before
// changed_since reports the new pixels.
void texture::set_pixels32(std::span<const color32> px) {
  if (px.size() != pixels_.size())
    throw std::invalid_argument("texture '" + name + "' is " + std::to_string(width_) + " x " +
                                std::to_string(height_) + " = " + std::to_string(pixels_.size()) +
                                " pixels, but " + std::to_string(px.size()) + " were given");
  std::copy(px.begin(), px.end(), pixels_.begin());
}

void texture::fill(color c) { std::fill(pixels_.begin(), pixels_.end(), to_color32(c)); }

void texture::resize(int width, int height, color32 fill) {
  check_size(width, height);
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height, fill);
  // No copy of the old size can be patched.
  region_base_ = revision_ + 1;
  region_ = {};
}

// With the base at the new revision, each older copy is told to take the whole texture.
void texture::apply() {
  ++revision_;
  region_base_ = revision_;
  region_ = {};
}

// Clips the region to the texture and grows region_ to the box around both: (0, 0)-(2, 2) and (5,
// 5)-(6, 6) become (0, 0)-(6, 6). The revision rises even when nothing is left after clipping.
void texture::apply_region(pixel_region r) {
  r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
  ++revision_;
  if (r.empty()) return;
  if (region_.empty()) {
    region_ = r;
    return;
  }
  region_ = {std::min(region_.x0, r.x0), std::min(region_.y0, r.y0), std::max(region_.x1, r.x1),
             std::max(region_.y1, r.y1)};
}

// region_ covers the changes made after region_base_. With the base at 5 and two regions applied,
// the revision is 7: a copy at 5 or 6 gets the joint region, one at 4 the whole texture and one at
// 7 nothing.
pixel_region texture::changed_since(std::uint64_t held) const {
  if (held == revision_) return {};
  if (held == 0 || held < region_base_) return {0, 0, width_, height_};
  return region_;
}

// To be called once a copy holds the current revision: changes gather afresh from here, and copies
// still behind it need the whole texture.
void texture::uploaded() const {
  region_base_ = revision_;
  region_ = {};
}

// The rect may touch the texture's far edges and may be empty. A NaN fails the comparisons and is
// refused too.
sprite sprite::create(std::shared_ptr<texture> tex, rect pixel_rect, vec2 pivot) {
  if (!tex) throw std::invalid_argument("sprite::create: the texture is null");
  const bool inside = pixel_rect.x >= 0 && pixel_rect.y >= 0 && pixel_rect.w >= 0 &&
                      pixel_rect.h >= 0 && pixel_rect.x + pixel_rect.w <= tex->width() &&
                      pixel_rect.y + pixel_rect.h <= tex->height();
  if (!inside)
    throw std::invalid_argument(
        "sprite::create: rect (" + std::to_string(pixel_rect.x) + ", " + std::to_string(pixel_rect.y) +
        ", " + std::to_string(pixel_rect.w) + ", " + std::to_string(pixel_rect.h) +
        ") does not lie inside the " + std::to_string(tex->width()) + " x " +
        std::to_string(tex->height()) + " texture '" + tex->name + "'");
  return {std::move(tex), pixel_rect, pivot};
}

sprite sprite::whole(std::shared_ptr<texture> tex) {
  if (!tex) throw std::invalid_argument("sprite::whole: the texture is null");
  // Taken before the return, which moves tex away.
  const rect r{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  return {std::move(tex), r, {0.5f, 0.5f}};
}

rect sprite::uv_rect() const {
  // Guards the divisions below. For a 64 x 32 texture, the rect (16, 8, 32, 16) becomes (0.25,
  // 0.25, 0.5, 0.5).
  if (!tex || tex->width() == 0 || tex->height() == 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
  return {pixel_rect.x / w, pixel_rect.y / h, pixel_rect.w / w, pixel_rect.h / h};
}

}  // namespace engine
