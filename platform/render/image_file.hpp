#pragma once
// Pictures on disk and how far two pictures differ (screenshots against stored ones).
// Pixel rows run from the bottom, as in texture.

#include <span>
#include <string>

#include "platform/render/texture.hpp"

namespace engine {

// Writes a PNG; false with *error naming the file and the cause.
[[nodiscard]] bool write_png(const std::string& path, const texture& image, std::string* error);

struct image_difference {
  bool same_size = false;
  double mean_abs = 0;           // mean absolute difference per channel, in levels 0..255
  int max_abs = 0;               // the largest single-channel difference
  double outlier_fraction = 0;   // pixels with any channel off by more than the threshold
};

// Compares two pictures channel by channel (alpha included).
[[nodiscard]] image_difference compare_images(const texture& a, const texture& b, int outlier_threshold = 16);

}  // namespace engine
