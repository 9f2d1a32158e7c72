#pragma once
// A readable, writable RGBA8 picture. Pixel (0, 0) is the bottom-left corner and rows run
// upward, as texture coordinates do. Edits change the CPU copy only; apply() marks the
// picture for upload, and the renderer sends it before the next frame that draws it.
// apply_region() marks only a part: a backend whose copy was current before that part changed
// sends just the changed rectangle (a picture scratched a little every frame).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/gpu_slot.hpp"
#include "platform/render/rect.hpp"

namespace engine {

struct color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const color32&, const color32&) = default;
};

// Channel by channel, rounded to the nearest level and clamped to 0..255.
[[nodiscard]] color32 to_color32(color c);
[[nodiscard]] color to_color(color32 c);

// Half-open pixel rectangle [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct pixel_region {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  [[nodiscard]] bool empty() const { return x0 >= x1 || y0 >= y1; }
  [[nodiscard]] int width() const { return x1 - x0; }
  [[nodiscard]] int height() const { return y1 - y0; }
  friend bool operator==(const pixel_region&, const pixel_region&) = default;
};

enum class texture_filter : std::uint8_t { point, bilinear };
enum class texture_wrap : std::uint8_t { clamp, repeat };

class texture {
 public:
  texture() = default;
  // Throws std::invalid_argument for a negative size.
  texture(int width, int height, color32 fill = {0, 0, 0, 0});

  // Reads a PNG (or any format stb_image knows); null with *error naming the file and the cause.
  [[nodiscard]] static std::shared_ptr<texture> load(const std::string& path, std::string* error);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // Throw std::out_of_range naming the coordinates and the size when (x, y) lies outside.
  [[nodiscard]] color get_pixel(int x, int y) const;
  void set_pixel(int x, int y, color c);
  [[nodiscard]] color32 get_pixel32(int x, int y) const;
  void set_pixel32(int x, int y, color32 c);
  // Filtered read at texture coordinates (0..1 across the picture), by the wrap mode.
  [[nodiscard]] color get_pixel_bilinear(float u, float v) const;

  // All pixels, row by row from the bottom.
  [[nodiscard]] std::span<const color32> pixels32() const { return pixels_; }
  // The same pixels for writing in place; apply() or apply_region() afterwards.
  [[nodiscard]] std::span<color32> edit_pixels32() { return pixels_; }
  // Throws std::invalid_argument unless exactly width * height pixels are given.
  void set_pixels32(std::span<const color32> px);
  void fill(color c);
  // Changes the size; the pixels become `fill`.
  void resize(int width, int height, color32 fill = {0, 0, 0, 0});

  // Marks the pixels for upload to the GPU.
  void apply();
  // Marks only the pixels of the region (clamped to the picture) as changed since apply().
  void apply_region(pixel_region r);
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  // What a backend holding the pixels of revision `held` must send: the changed region when
  // its copy was current before the region started to gather, else the whole picture.
  [[nodiscard]] pixel_region changed_since(std::uint64_t held) const;
  // Called by a backend after it sent the pixels of the current revision; later regions
  // gather from here.
  void uploaded() const;

  texture_filter filter = texture_filter::bilinear;
  texture_wrap wrap = texture_wrap::clamp;
  bool mipmaps = false;  // the backend keeps smaller copies for surfaces seen from afar
  std::string name;

  // The drawing backend's copy; nothing else touches it.
  mutable gpu_slot gpu;

 private:
  [[nodiscard]] std::size_t index_of(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<color32> pixels_;
  std::uint64_t revision_ = 1;
  // A copy at region_base_ or later lacks only region_.
  mutable std::uint64_t region_base_ = 1;
  mutable pixel_region region_;
};

// A part of a texture shown as a picture: its rectangle in texture pixels and its pivot in
// 0..1 across that rectangle (0.5, 0.5 is the centre).
struct sprite {
  std::shared_ptr<texture> tex;
  rect pixel_rect;
  vec2 pivot{0.5f, 0.5f};

  // Throws std::invalid_argument when the texture is null or the rect leaves it.
  [[nodiscard]] static sprite create(std::shared_ptr<texture> tex, rect pixel_rect,
                                     vec2 pivot = {0.5f, 0.5f});
  // The whole texture.
  [[nodiscard]] static sprite whole(std::shared_ptr<texture> tex);
  // The rectangle in 0..1 texture coordinates; (0, 0, 1, 1) without a texture.
  [[nodiscard]] rect uv_rect() const;
};

}  // namespace engine
