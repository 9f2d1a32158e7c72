#pragma once
// A navigation mesh baked ahead of time (by the native build's Recast) into a file of the
// game's data, for a build that has no mesh builder (the web build). The file is JSON:
//
//   {"format": "trackshot-nav-mesh", "version": 1,
//    "geometry": "9f0c...",            the fingerprint of the walkable geometry and agent size
//    "source": "08_corridors",         what it was baked from (for messages only)
//    "climb": 0.4,
//    "points": [[x, y, z], ...],
//    "polygons": [{"vertices": [0, 1, 2], "neighbours": [-1, 3, -1],
//                  "surface": [[x, y, z], ...]}, ...]}
//
// A build looks up the file whose fingerprint is its scene's: when the level's geometry has
// changed since the bake, no file matches and the error says so. docs/web.md describes it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/nav/nav_polygons.hpp"

namespace engine {

class asset_roots;
struct nav_geometry;
struct nav_build_settings;

inline constexpr std::string_view nav_baked_format = "trackshot-nav-mesh";
inline constexpr int nav_baked_version = 1;

// Stable over builds and platforms: coordinates are rounded to a millimetre first.
[[nodiscard]] std::uint64_t nav_fingerprint(const nav_geometry& g, const nav_build_settings& s);
[[nodiscard]] std::string fingerprint_text(std::uint64_t f);

struct nav_baked_mesh {
  std::uint64_t geometry = 0;
  std::string source;
  nav_polygons polygons;
};

[[nodiscard]] std::string write_nav_baked(const nav_baked_mesh& m);
// The mesh in `text`, prepared for queries; null with *error naming `file` and the place.
[[nodiscard]] std::optional<nav_baked_mesh> read_nav_baked(std::string_view text, const std::string& file,
                                                           std::string* error);

// The baked files under the roots' assets/nav/, each read once and kept.
class nav_baked_library {
 public:
  // The polygons baked for the geometry `fingerprint`; null with *error naming the files
  // looked at and why none fits (stale or broken).
  [[nodiscard]] const nav_polygons* find(const asset_roots& roots, std::uint64_t fingerprint, std::string* error);

 private:
  struct entry {
    std::optional<nav_baked_mesh> mesh;
    std::string error;
  };
  const entry& read_once(const std::filesystem::path& file);

  std::map<std::string, entry> files_;
};

}  // namespace engine
