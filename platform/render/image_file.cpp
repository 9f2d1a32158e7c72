/*
 * Saves a picture as a PNG and measures how far two pictures differ, both working on the texture's
 * RGBA pixels. A failed write comes back as false with an optional message.
 */
#include "platform/render/image_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {

bool write_png(const std::string& path, const texture& image, std::string* error) {
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0) {
    if (error) *error = "cannot write '" + path + "': the picture is empty";
    return false;
  }
  // PNG stores the top row first.
  std::vector<color32> rows(static_cast<std::size_t>(w) * h);
  const auto px = image.pixels32();
  // Row y lands in row h - 1 - y: in a picture 3 rows high, row 0 goes to row 2.
  for (int y = 0; y < h; ++y)
    std::memcpy(&rows[static_cast<std::size_t>(h - 1 - y) * w], &px[static_cast<std::size_t>(y) * w],
                sizeof(color32) * w);
  // Cleared so that an error left by an earlier call is not reported as this one's cause.
  errno = 0;
  if (!stbi_write_png(path.c_str(), w, h, 4, rows.data(), w * 4)) {
    if (error) *error = "cannot write '" + path + "': " + (errno ? std::strerror(errno) : "write failed");
    return false;
  }
  return true;
}

image_difference compare_images(const texture& a, const texture& b, int outlier_threshold) {
  image_difference d;
  d.same_size = a.width() == b.width() && a.height() == b.height();
  if (!d.same_size) {
    d.mean_abs = 255;
    d.max_abs = 255;
    d.outlier_fraction = 1;
    return d;
  }
  const auto pa = a.pixels32(), pb = b.pixels32();
  if (pa.empty()) return d;
  double sum = 0;
  std::size_t outliers = 0;
  for (std::size_t i = 0; i < pa.size(); ++i) {
    const int diffs[4] = {std::abs(pa[i].r - pb[i].r), std::abs(pa[i].g - pb[i].g),
                          std::abs(pa[i].b - pb[i].b), std::abs(pa[i].a - pb[i].a)};
    int worst = 0;
    for (int c : diffs) {
      sum += c;
      worst = std::max(worst, c);
    }
    d.max_abs = std::max(d.max_abs, worst);
    // A pixel counts once, by its worst channel: differences of 20, 4, 0 and 0 add 24 to the sum
    // and, with a threshold of 16, one outlier. A worst difference of exactly 16 would not count.
    if (worst > outlier_threshold) ++outliers;
  }
  d.mean_abs = sum / (static_cast<double>(pa.size()) * 4);
  d.outlier_fraction = static_cast<double>(outliers) / static_cast<double>(pa.size());
  return d;
}

}  // namespace engine
