#pragma once
// A triangle mesh in the object's local space, in world conventions: a triangle whose
// vertices appear clockwise to a viewer faces that viewer. Vertex attributes are parallel
// arrays; normals and uv are either empty or as long as the vertices.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/bounds.hpp"
#include "platform/render/gpu_slot.hpp"

namespace engine {

// The shapes every scene can name.
enum class builtin_mesh : std::uint8_t { none, cube, sphere, capsule, cylinder, plane, quad };
// "None", "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad".
[[nodiscard]] std::span<const std::string_view> enum_names(builtin_mesh);

class mesh {
 public:
  mesh() = default;

  [[nodiscard]] const std::vector<vec3>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<vec3>& normals() const { return normals_; }
  [[nodiscard]] const std::vector<vec2>& uv() const { return uv_; }
  [[nodiscard]] const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  [[nodiscard]] std::size_t vertex_count() const { return vertices_.size(); }

  // Setting fewer vertices than the triangles use drops the triangles (they would point
  // past the end), as it drops normals and uv of another length.
  void set_vertices(std::vector<vec3> v);
  // Moves the vertices there are in place, keeping normals, uv and triangles; throws
  // std::invalid_argument unless it gets one position per vertex. Nothing is allocated, so a
  // mesh reshaped every frame stays free of allocations.
  void set_vertex_positions(std::span<const vec3> v);
  // Throw std::invalid_argument unless empty or one per vertex.
  void set_normals(std::vector<vec3> n);
  void set_uv(std::vector<vec2> uv);
  // Throws std::invalid_argument unless the count is a multiple of 3 and every index names a
  // vertex; the message gives the first bad position and index.
  void set_triangles(std::vector<std::uint32_t> t);
  void clear();

  // Smooth normals: each vertex gets the area-weighted mean of the faces that use it.
  void recalculate_normals();
  // The bounds of the vertices; the empty box at the origin for no vertices.
  void recalculate_bounds();
  [[nodiscard]] const engine::bounds& bounds() const { return bounds_; }

  // Bumps whenever the data changes, for the renderer's upload.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  mutable gpu_slot gpu;
  std::string name;

  // Built-in shapes, centred at the origin: cube 1 x 1 x 1; sphere of diameter 1; capsule and
  // cylinder of height 2 and diameter 1 along y; plane 10 x 10 in x/z facing up; quad 1 x 1
  // in x/y facing -z (toward a camera that looks along +z).
  [[nodiscard]] static mesh cube();
  [[nodiscard]] static mesh sphere(int segments = 24, int rings = 16);
  [[nodiscard]] static mesh capsule(int segments = 24, int rings = 8);
  [[nodiscard]] static mesh cylinder(int segments = 24);
  [[nodiscard]] static mesh plane(int cells = 10);
  [[nodiscard]] static mesh quad();

  // The shared built-in shape; null for none.
  [[nodiscard]] static std::shared_ptr<const mesh> builtin(builtin_mesh shape);

 private:
  void changed() { ++revision_; }

  std::vector<vec3> vertices_;
  std::vector<vec3> normals_;
  std::vector<vec2> uv_;
  std::vector<std::uint32_t> triangles_;
  engine::bounds bounds_;
  std::uint64_t revision_ = 1;
};

}  // namespace engine
