// The nav geometry a surface collects, whatever builds the mesh from it.
#include "platform/nav/nav_mesh.hpp"

#include <array>

namespace engine {

namespace {

// Triangle winding for Recast: the cross product of (b - a) and (c - a) points out of the face.
void add_face(std::vector<std::uint32_t>& tris, std::vector<bool>& walk, const std::vector<vec3>& v,
              std::uint32_t base, std::array<std::uint32_t, 4> q, vec3 outward, bool is_walkable) {
  auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const vec3 n = glm::cross(v[base + b] - v[base + a], v[base + c] - v[base + a]);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    tris.insert(tris.end(), {base + a, base + b, base + c});
    walk.push_back(is_walkable);
  };
  tri(q[0], q[1], q[2]);
  tri(q[0], q[2], q[3]);
}

}  // namespace

std::vector<vec3> box_corners(vec3 centre, vec3 size) {
  std::vector<vec3> out;
  const vec3 h = size * 0.5f;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        out.push_back(centre + vec3{x ? h.x : -h.x, y ? h.y : -h.y, z ? h.z : -h.z});
  return out;
}

void nav_geometry::add_box(const std::vector<vec3>& corners, bool is_walkable) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), corners.begin(), corners.end());
  vec3 centre{0};
  for (const vec3& c : corners) centre += c / 8.0f;
  auto out_of = [&](std::array<std::uint32_t, 4> q) {
    vec3 m{0};
    for (auto i : q) m += corners[i] / 4.0f;
    return m - centre;
  };
  // Corner index = x + 2y + 4z.
  const std::array<std::array<std::uint32_t, 4>, 6> faces{{
      {2, 3, 7, 6},  // top
      {0, 4, 5, 1},  // bottom
      {0, 2, 6, 4},  // -x
      {1, 5, 7, 3},  // +x
      {0, 1, 3, 2},  // -z
      {4, 6, 7, 5},  // +z
  }};
  for (const auto& f : faces)
    add_face(triangles, walkable, vertices, base, f, out_of(f), is_walkable);
}

void nav_geometry::add_triangles(const std::vector<vec3>& world_vertices,
                                 const std::vector<std::uint32_t>& tris, bool is_walkable) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), world_vertices.begin(), world_vertices.end());
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    triangles.insert(triangles.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
    walkable.push_back(is_walkable);
  }
}

}  // namespace engine
