// The web build's navigation mesh. Recast is not built for the web, so a mesh is not made from
// the level's geometry here: the native build baked it (tools/web.sh runs the bake) into
// assets/nav/, and build() takes the file whose geometry fingerprint is this geometry's. Its
// queries run on nav_polygons.
#include "platform/nav/nav_baked_file.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "platform/nav/nav_polygons.hpp"

namespace engine {

struct nav_mesh::detour {
  const nav_polygons* polygons = nullptr;
};

nav_mesh::nav_mesh(std::unique_ptr<detour> d, nav_build_settings s, std::uint64_t fingerprint)
    : d_(std::move(d)), settings_(s), fingerprint_(fingerprint) {}
nav_mesh::~nav_mesh() = default;

std::unique_ptr<nav_mesh> nav_mesh::build(const nav_geometry& g, const nav_build_settings& s, std::string* error,
                                          const asset_roots* roots) {
  // The files stay read for the page's life: a level played again takes its mesh at once.
  static nav_baked_library library;
  auto refuse = [&](const std::string& why) {
    if (error) *error = "navigation mesh: " + why;
    return std::unique_ptr<nav_mesh>();
  };
  if (g.triangle_count() == 0) return refuse("there is no walkable surface");
  if (!roots) return refuse("no asset roots to find the baked meshes in");
  const std::uint64_t wanted = nav_fingerprint(g, s);
  std::string why;
  const nav_polygons* found = library.find(*roots, wanted, &why);
  if (!found) return refuse(why);
  auto d = std::make_unique<detour>();
  d->polygons = found;
  return std::unique_ptr<nav_mesh>(new nav_mesh(std::move(d), s, wanted));
}

const nav_polygons& nav_mesh::polygons() const { return *d_->polygons; }

int nav_mesh::polygon_count() const { return static_cast<int>(d_->polygons->polygons.size()); }

std::optional<vec3> nav_mesh::nearest_point(vec3 p, vec3 extents) const {
  return d_->polygons->nearest_point(p, extents);
}

nav_path nav_mesh::find_path(vec3 from, vec3 to, vec3 extents) const {
  return d_->polygons->find_path(from, to, extents);
}

}  // namespace engine
