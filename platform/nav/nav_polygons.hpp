#pragma once
// The walkable polygons of a navigation mesh and the queries over them, with no navigation
// library behind it: the web build answers its path queries here from a mesh baked by the
// native build. A path is found by A* over the polygons (a node per polygon, placed at the
// middle of the edge it was entered by) and pulled tight through the shared edges with the
// funnel algorithm, so it turns only at corners of the walkable area.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/nav/nav_mesh.hpp"

namespace engine {

struct nav_polygon {
  std::vector<std::uint32_t> vertices;  // indices into nav_polygons::points, in mesh order
  // Per edge i (from vertex i to vertex i + 1): the polygon across it, or -1 for a wall.
  std::vector<std::int32_t> neighbours;
  // The surface's height detail: triangles, three points each, covering the polygon.
  std::vector<vec3> surface;
};

class nav_polygons {
 public:
  std::vector<vec3> points;
  std::vector<nav_polygon> polygons;
  // The highest step an agent climbs: a point above a polygon within it counts as on it.
  float climb = 0;

  // Empty when the polygons are sound; else what is wrong, naming the polygon and field.
  [[nodiscard]] std::string problem() const;
  // Must be called once the polygons are filled in (or changed): bounds for the queries.
  void prepare();

  // The point of the mesh nearest to p within the box p ± extents, if there is one.
  [[nodiscard]] std::optional<vec3> nearest_point(vec3 p, vec3 extents) const;
  // The shortest path between the mesh points nearest to from and to (within extents); a
  // partial path ends at the reachable point nearest to `to`.
  [[nodiscard]] nav_path find_path(vec3 from, vec3 to, vec3 extents) const;

 private:
  struct nearest {
    int polygon = -1;
    vec3 point{};
  };
  struct node {
    vec3 pos{};
    float cost = 0;
    float total = 0;
    int parent = -1;
    std::uint32_t visit = 0;  // the search that last touched it
    bool open = false;
    bool closed = false;
  };

  [[nodiscard]] nearest nearest_polygon(vec3 p, vec3 extents) const;
  [[nodiscard]] vec3 closest_on_polygon(int poly, vec3 p) const;
  [[nodiscard]] std::optional<float> height_at(int poly, vec3 p) const;
  [[nodiscard]] int edge_to(int from, int to) const;
  void portal(int from, int to, vec3* left, vec3* right) const;
  // The polygons from start to the end (or to the polygon nearest the end); true when it
  // reached the end.
  bool search(int start, int end, vec3 from, vec3 to, std::vector<int>* corridor) const;
  void pull_string(vec3 from, vec3 to, const std::vector<int>& corridor, std::vector<vec3>* out) const;

  struct bounds {
    vec3 lo{}, hi{};
  };
  std::vector<bounds> bounds_;
  // The search's scratch, kept between queries so a query allocates only its answer.
  mutable std::vector<node> nodes_;
  mutable std::vector<std::pair<float, int>> heap_;
  mutable std::vector<int> corridor_;
  mutable std::uint32_t visit_ = 0;
};

}  // namespace engine
