// Feeds arbitrary bytes to the baked navigation mesh reader. A file it refuses gets an error
// naming the file; a file it takes answers nearest-point and path queries between its own
// points without reading outside its polygons, however its neighbours and surfaces are laid out.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/nav/nav_baked_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto mesh = engine::read_nav_baked(text, "fuzz.json", &error);
  if (!mesh) {
    if (error.rfind("fuzz.json: ", 0) != 0) std::abort();
    return 0;
  }
  const auto& p = mesh->polygons;
  const engine::vec3 extents{2, 4, 2};
  const std::size_t n = std::min<std::size_t>(p.points.size(), 8);
  for (std::size_t i = 0; i < n; ++i) {
    (void)p.nearest_point(p.points[i], extents);
    const auto path = p.find_path(p.points[i], p.points[(i * 7 + 3) % p.points.size()], extents);
    if (path.status != engine::nav_path_status::none && path.corners.empty()) std::abort();
  }
  return 0;
}
