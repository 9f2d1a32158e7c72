// The web build's navigation mesh. Recast and Detour are not built for the web here, so a
// mesh cannot be made from a level's geometry in the browser: build says so, and the nav
// system reports the level's surface as without a mesh, as it does for a surface with
// nothing walkable. The queries below are only reached through a built mesh.
#include "platform/nav/nav_mesh.hpp"

namespace engine {

struct nav_mesh::detour {};

nav_mesh::nav_mesh(std::unique_ptr<detour> d, nav_build_settings s) : d_(std::move(d)), settings_(s) {}
nav_mesh::~nav_mesh() = default;

std::unique_ptr<nav_mesh> nav_mesh::build(const nav_geometry& g, const nav_build_settings& s, std::string* error) {
  if (error) *error = "navigation mesh: this web build has no mesh builder (Recast is native only)";
  return nullptr;
}

int nav_mesh::polygon_count() const { return 0; }

std::optional<vec3> nav_mesh::nearest_point(vec3 p, vec3 extents) const { return std::nullopt; }

nav_path nav_mesh::find_path(vec3 from, vec3 to, vec3 extents) const { return {}; }

}  // namespace engine
