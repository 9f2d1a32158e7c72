#pragma once
// A triangle mesh in the object's local space, in world conventions: a triangle whose
// vertices appear clockwise to a viewer faces that viewer. Vertex attributes are parallel
// arrays; normals, uv, colours and skin weights are either empty or as long as the vertices.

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

// A skinned mesh's bones, by the names of the bone objects that move it, each with the matrix
// that carries a point of the mesh (in its bind pose) into that bone's own space.
struct mesh_skin {
  static constexpr std::size_t max_bones = 32;  // what the GPU's bone palette holds
  std::vector<std::string> bones;
  std::vector<mat4> inverse_bind;
};

// Up to four bones per vertex, as indices into mesh_skin::bones; the weights sum to 1.
struct vertex_joints {
  std::uint8_t bone[4] = {0, 0, 0, 0};
};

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
  // Per-vertex colours (linear RGBA) that tint the material's colour; empty for none.
  [[nodiscard]] const std::vector<vec4>& colors() const { return colors_; }
  [[nodiscard]] const std::vector<vertex_joints>& joints() const { return joints_; }
  [[nodiscard]] const std::vector<vec4>& weights() const { return weights_; }
  [[nodiscard]] const mesh_skin& skin() const { return skin_; }
  [[nodiscard]] bool skinned() const { return !skin_.bones.empty(); }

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
  void set_colors(std::vector<vec4> c);
  // Throws std::invalid_argument unless there are one joints and one weights entry per vertex,
  // one inverse bind matrix per bone, at most max_bones bones and every joint names a bone.
  void set_skin(mesh_skin skin, std::vector<vertex_joints> joints, std::vector<vec4> weights);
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
  std::vector<vec4> colors_;
  std::vector<vertex_joints> joints_;
  std::vector<vec4> weights_;
  mesh_skin skin_;
  engine::bounds bounds_;
  std::uint64_t revision_ = 1;
};

}  // namespace engine
