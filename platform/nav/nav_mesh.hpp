#pragma once
// A navigation mesh: the walkable area of a scene's static geometry, shrunk by the agent's
// radius, with path queries over it. Natively built with Recast and queried with Detour (only
// this class's .cpp sees them); the web build, which has neither, reads the mesh Recast baked for
// the same geometry from the game's data and queries it with nav_polygons.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/math.hpp"

namespace engine {

// Triangles in world space; a triangle is a floor where it is walkable and not too steep, and
// everything else (walls, obstacles, steep slopes) is solid and blocks what is under it.
struct nav_geometry {
  std::vector<vec3> vertices;
  std::vector<std::uint32_t> triangles;  // three indices per triangle
  std::vector<bool> walkable;            // one per triangle

  // Adds a box with the given world-space corners (the 8 corners of a transformed box, in
  // the order of box_corners below).
  void add_box(const std::vector<vec3>& corners, bool is_walkable);
  // Adds triangles already in world space.
  void add_triangles(const std::vector<vec3>& world_vertices,
                     const std::vector<std::uint32_t>& tris, bool is_walkable);
  [[nodiscard]] std::size_t triangle_count() const { return walkable.size(); }
};

// The 8 corners of the box centre ± size / 2, x fastest, then y, then z.
[[nodiscard]] std::vector<vec3> box_corners(vec3 centre, vec3 size);

struct nav_build_settings {
  float agent_radius = 0.5f;
  float agent_height = 2.0f;
  float max_climb = 0.4f;   // the highest step an agent walks up
  float max_slope = 45.0f;  // degrees
  // Voxel size across the ground; 0 picks a third of the agent radius, coarser for very large
  // scenes so a build stays small.
  float cell_size = 0;
};

enum class nav_path_status { complete, partial, none };

struct nav_path {
  nav_path_status status = nav_path_status::none;
  // From the start point (on the mesh) to the end, the corners where the path turns.
  std::vector<vec3> corners;
};

class asset_roots;
class nav_polygons;

class nav_mesh {
 public:
  // Null with *error saying why when nothing walkable comes out of the geometry. A build
  // without Recast looks for the baked mesh of this geometry under the roots' assets/nav/.
  [[nodiscard]] static std::unique_ptr<nav_mesh> build(const nav_geometry& g,
                                                       const nav_build_settings& s,
                                                       std::string* error,
                                                       const asset_roots* roots = nullptr);
  ~nav_mesh();
  nav_mesh(const nav_mesh&) = delete;
  nav_mesh& operator=(const nav_mesh&) = delete;

  // The point of the mesh nearest to p within the box p ± extents, if there is one.
  [[nodiscard]] std::optional<vec3> nearest_point(vec3 p, vec3 extents) const;
  // The shortest path between the mesh points nearest to from and to (within extents); a
  // partial path ends at the reachable point nearest to `to`.
  [[nodiscard]] nav_path find_path(vec3 from, vec3 to, vec3 extents) const;
  [[nodiscard]] int polygon_count() const;
  [[nodiscard]] const nav_build_settings& settings() const { return settings_; }
  // The walkable polygons, as a bake writes them.
  [[nodiscard]] const nav_polygons& polygons() const;
  // The fingerprint of the geometry and settings the mesh was built from.
  [[nodiscard]] std::uint64_t geometry_fingerprint() const { return fingerprint_; }

 private:
  struct detour;
  nav_mesh(std::unique_ptr<detour> d, nav_build_settings s, std::uint64_t fingerprint);

  std::unique_ptr<detour> d_;
  nav_build_settings settings_;
  std::uint64_t fingerprint_ = 0;
};

}  // namespace engine
