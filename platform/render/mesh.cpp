/*
 * Stores triangle meshes as parallel vertex arrays and generates the built-in shapes. The setters
 * check lengths and indices against the current vertices, so vertices go in first, and an accepted
 * change raises the revision that tells the renderer to upload again. The shape functions feed
 * points and normals to a builder, which fixes the winding of its triangles and passes its arrays
 * through those same setters. Round shapes are described as rows of rings swept about y. The
 * setters do not recompute normals or bounds; the recalculate methods do that on request.
 */
#include "platform/render/mesh.hpp"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
// Indexed by the value of builtin_mesh, so the order must match the enum; the length also sizes
// the cache in mesh::builtin.
constexpr std::array<std::string_view, 7> shape_names{"None",     "Cube",  "Sphere", "Capsule",
                                                      "Cylinder", "Plane", "Quad"};

// Collects vertices and triangles; every triangle is wound clockwise as seen from its
// outward side, whatever order it was given in.
class builder {
 public:
  [[nodiscard]] std::uint32_t size() const { return static_cast<std::uint32_t>(pos_.size()); }
  std::uint32_t vertex(vec3 p, vec3 n, vec2 uv) {
    pos_.push_back(p);
    nrm_.push_back(n);
    uv_.push_back(uv);
    return size() - 1;
  }
  // The cross product of a clockwise triangle points at its viewer, so a negative dot product with
  // outward means the order is wrong, and swapping two corners turns the triangle round.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, vec3 outward) {
    const vec3 face = glm::cross(pos_[b] - pos_[a], pos_[c] - pos_[a]);
    // The test has a tolerance because sin(pi) is not exactly 0 in floating point, so the upper
    // pole of a sphere is a tiny ring rather than a single point.
    if (glm::dot(face, face) < 1e-14f) return;  // collapsed at a pole
    if (glm::dot(face, outward) < 0) std::swap(b, c);
    tri_.insert(tri_.end(), {a, b, c});
  }
  // Four corners in order around the quad; outward is the mean of their normals.
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    const vec3 out = nrm_[a] + nrm_[b] + nrm_[c] + nrm_[d];
    triangle(a, b, c, out);
    triangle(a, c, d, out);
  }
  // Moves the arrays out, so a builder makes one mesh. Vertices must be set before the rest, whose
  // setters check against their count.
  mesh build(std::string name) {
    mesh m;
    m.set_vertices(std::move(pos_));
    m.set_normals(std::move(nrm_));
    m.set_uv(std::move(uv_));
    m.set_triangles(std::move(tri_));
    m.recalculate_bounds();
    m.name = std::move(name);
    return m;
  }

 private:
  std::vector<vec3> pos_;
  std::vector<vec3> nrm_;
  std::vector<vec2> uv_;
  std::vector<std::uint32_t> tri_;
};

// A square face as the viewer in front of it sees it: uv (0, 0) at its lower-left corner.
void add_face(builder& b, vec3 center, vec3 normal, vec3 up, float half) {
  // For the normal (0, 0, -1) and up (0, 1, 0) this gives (1, 0, 0): a viewer looking along +z has
  // +x on the right.
  const vec3 right = glm::cross(up, -normal);  // left-handed: right = up x view direction
  const vec3 r = right * half, u = up * half;
  const auto bl = b.vertex(center - r - u, normal, {0, 0});
  const auto tl = b.vertex(center - r + u, normal, {0, 1});
  const auto tr = b.vertex(center + r + u, normal, {1, 1});
  const auto br = b.vertex(center + r - u, normal, {1, 0});
  b.quad(bl, tl, tr, br);
}

// One row of a surface of revolution about y: height, radius, the normal's radial and y parts,
// and the row's v coordinate.
struct ring {
  float y, radius, nr, ny, v;
};

// Rows joined into quads; the seam column is doubled so that u runs 0..1 around.
void add_revolution(builder& b, const std::vector<ring>& rings, int segments) {
  const std::uint32_t base = b.size();
  // With 24 segments a ring has 25 vertices: the last repeats the first position with u = 1
  // instead of 0, or the final quad would run the texture backwards from 23/24 to 0. Vertex j of
  // ring k sits at base + k * cols + j.
  const std::uint32_t cols = static_cast<std::uint32_t>(segments) + 1;
  for (const ring& r : rings)
    for (int j = 0; j <= segments; ++j) {
      const float th = 2 * pi * static_cast<float>(j) / static_cast<float>(segments);
      const float c = std::cos(th), s = std::sin(th);
      b.vertex({r.radius * c, r.y, r.radius * s}, glm::normalize(vec3{r.nr * c, r.ny, r.nr * s}),
               {static_cast<float>(j) / static_cast<float>(segments), r.v});
    }
  for (std::uint32_t k = 0; k + 1 < rings.size(); ++k)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = base + k * cols + j;
      b.quad(a, a + cols, a + cols + 1, a + 1);
    }
}

// A flat disc at height y facing up (ny = 1) or down (ny = -1).
void add_cap(builder& b, float y, float radius, float ny, int segments) {
  // The rim gets its own vertices even where a side wall ends at the same place, because the two
  // need different normals for a hard edge.
  const vec3 n{0, ny, 0};
  const auto center = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
  const std::uint32_t first = b.size();
  for (int j = 0; j <= segments; ++j) {
    const float th = 2 * pi * static_cast<float>(j) / static_cast<float>(segments);
    const float c = std::cos(th), s = std::sin(th);
    b.vertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j)
    b.triangle(center, first + j, first + j + 1, n);
}

// Run before the shape loops, which divide by these counts.
void check_count(std::string_view what, int value, int minimum) {
  if (value < minimum)
    throw std::invalid_argument("mesh: " + std::string(what) + " must be at least " +
                                std::to_string(minimum) + ", not " + std::to_string(value));
}
}  // namespace

std::span<const std::string_view> enum_names(builtin_mesh) { return shape_names; }

// Attributes whose length still matches are kept, so replacing the vertices by the same number
// leaves the old normals in place; the bounds are not touched either way. Joints, weights and
// bones are dropped together, since skinned() looks only at the bones.
void mesh::set_vertices(std::vector<vec3> v) {
  vertices_ = std::move(v);
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uv_.size() != vertices_.size()) uv_.clear();
  if (colors_.size() != vertices_.size()) colors_.clear();
  if (joints_.size() != vertices_.size()) {
    joints_.clear();
    weights_.clear();
    skin_ = {};
  }
  // One index past the end drops the whole list, which keeps the rule that each stored index names
  // a vertex.
  for (std::uint32_t i : triangles_)
    if (i >= vertices_.size()) {
      triangles_.clear();
      break;
    }
  changed();
}

// The bounds stay as they were too, so a caller whose new positions leave the old box calls
// recalculate_bounds afterwards.
void mesh::set_vertex_positions(std::span<const vec3> v) {
  if (v.size() != vertices_.size())
    throw std::invalid_argument("mesh '" + name + "': " + std::to_string(v.size()) +
                                " positions for " + std::to_string(vertices_.size()) + " vertices");
  std::copy(v.begin(), v.end(), vertices_.begin());
  changed();
}

// An empty array is accepted and removes the normals; uv and colours work the same way.
void mesh::set_normals(std::vector<vec3> n) {
  if (!n.empty() && n.size() != vertices_.size())
    throw std::invalid_argument("mesh '" + name + "': " + std::to_string(n.size()) +
                                " normals for " + std::to_string(vertices_.size()) + " vertices");
  normals_ = std::move(n);
  changed();
}

void mesh::set_uv(std::vector<vec2> uv) {
  if (!uv.empty() && uv.size() != vertices_.size())
    throw std::invalid_argument("mesh '" + name + "': " + std::to_string(uv.size()) +
                                " texture coordinates for " + std::to_string(vertices_.size()) +
                                " vertices");
  uv_ = std::move(uv);
  changed();
}

void mesh::set_colors(std::vector<vec4> c) {
  if (!c.empty() && c.size() != vertices_.size())
    throw std::invalid_argument("mesh '" + name + "': " + std::to_string(c.size()) + " colours for " +
                                std::to_string(vertices_.size()) + " vertices");
  colors_ = std::move(c);
  changed();
}

// Checks everything before the first assignment, so a failed check leaves the mesh unchanged. The
// sum of a vertex's weights is not checked; the caller must supply weights that add up to 1.
void mesh::set_skin(mesh_skin skin, std::vector<vertex_joints> joints, std::vector<vec4> weights) {
  auto fail = [&](const std::string& what) { throw std::invalid_argument("mesh '" + name + "': " + what); };
  if (joints.size() != vertices_.size() || weights.size() != vertices_.size())
    fail(std::to_string(joints.size()) + " joints and " + std::to_string(weights.size()) + " weights for " +
         std::to_string(vertices_.size()) + " vertices");
  if (skin.bones.empty() || skin.bones.size() > mesh_skin::max_bones)
    fail(std::to_string(skin.bones.size()) + " bones (a skin has 1 to " + std::to_string(mesh_skin::max_bones) + ")");
  if (skin.inverse_bind.size() != skin.bones.size())
    fail(std::to_string(skin.inverse_bind.size()) + " inverse bind matrices for " + std::to_string(skin.bones.size()) +
         " bones");
  // Only joints with a weight are checked: with 2 bones, index 5 passes at weight 0 and is
  // rewritten to 0 below, but throws at weight 0.1.
  for (std::size_t i = 0; i < joints.size(); ++i)
    for (int k = 0; k < 4; ++k)
      if (weights[i][k] != 0 && joints[i].bone[k] >= skin.bones.size())
        fail("vertex " + std::to_string(i) + " names bone " + std::to_string(joints[i].bone[k]) + " of " +
             std::to_string(skin.bones.size()));
  // A bone that pulls nothing points at the first one, so the GPU never reads past the palette.
  for (std::size_t i = 0; i < joints.size(); ++i)
    for (int k = 0; k < 4; ++k)
      if (weights[i][k] == 0) joints[i].bone[k] = 0;
  skin_ = std::move(skin);
  joints_ = std::move(joints);
  weights_ = std::move(weights);
  changed();
}

// Needs the vertices to be in place already. The old triangles survive a failed check, and an
// empty list is valid.
void mesh::set_triangles(std::vector<std::uint32_t> t) {
  if (t.size() % 3 != 0)
    throw std::invalid_argument("mesh '" + name + "': " + std::to_string(t.size()) +
                                " triangle indices is not a multiple of 3");
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] >= vertices_.size())
      throw std::invalid_argument("mesh '" + name + "': triangle index " + std::to_string(i) +
                                  " is " + std::to_string(t[i]) + ", but there are only " +
                                  std::to_string(vertices_.size()) + " vertices");
  triangles_ = std::move(t);
  changed();
}

void mesh::clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  triangles_.clear();
  colors_.clear();
  joints_.clear();
  weights_.clear();
  skin_ = {};
  bounds_ = {};
  changed();
}

// Only triangles that share an index are smoothed together; corners at one position with separate
// indices, as in cube(), keep separate normals. Two faces of area 1 and 3 add vectors of length 2
// and 6, so the larger one weighs three times as much.
void mesh::recalculate_normals() {
  std::vector<vec3> n(vertices_.size(), vec3{0});
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const std::uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Clockwise seen from the front: this cross product points at the viewer, and its
    // length (twice the area) weights the face.
    const vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (vec3& v : n) {
    const float len = glm::length(v);
    // A vertex that no triangle uses, or whose faces cancel out, gets a zero normal instead of a
    // division by zero.
    v = len > 0 ? v / len : vec3{0};
  }
  normals_ = std::move(n);
  changed();
}

// Unlike the setters, this does not raise the revision.
void mesh::recalculate_bounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  vec3 lo = vertices_.front(), hi = vertices_.front();
  for (const vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = engine::bounds::from_min_max(lo, hi);
}

// Six faces of four vertices each, 24 in all, since a corner where three faces meet needs three
// different normals.
mesh mesh::cube() {
  builder b;
  const std::array<std::pair<vec3, vec3>, 6> faces{{{{0, 0, -1}, {0, 1, 0}},
                                                    {{0, 0, 1}, {0, 1, 0}},
                                                    {{-1, 0, 0}, {0, 1, 0}},
                                                    {{1, 0, 0}, {0, 1, 0}},
                                                    {{0, 1, 0}, {0, 0, 1}},
                                                    {{0, -1, 0}, {0, 0, -1}}}};
  for (const auto& [normal, up] : faces) add_face(b, normal * 0.5f, normal, up, 0.5f);
  return b.build("Cube");
}

mesh mesh::quad() {
  builder b;
  add_face(b, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.5f);
  return b.build("Quad");
}

// The default 10 cells make 11 x 11 = 121 vertices and 200 triangles, with cells 1 unit wide:
// column 3 has u = 0.3 and x = -2.
mesh mesh::plane(int cells) {
  check_count("plane cells", cells, 1);
  builder b;
  const vec3 up{0, 1, 0};
  const auto cols = static_cast<std::uint32_t>(cells) + 1;
  for (int k = 0; k <= cells; ++k)
    for (int j = 0; j <= cells; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(cells);
      const float v = static_cast<float>(k) / static_cast<float>(cells);
      b.vertex({10 * u - 5, 0, 10 * v - 5}, up, {u, v});
    }
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(cells); ++k)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cells); ++j) {
      const std::uint32_t a = k * cols + j;
      b.quad(a, a + cols, a + cols + 1, a + 1);
    }
  return b.build("Plane");
}

mesh mesh::sphere(int segments, int rings) {
  check_count("sphere segments", segments, 3);
  // With a single ring both rows would be poles and the whole surface would collapse, hence the
  // minimum of 2.
  check_count("sphere rings", rings, 2);
  std::vector<ring> rows;
  for (int k = 0; k <= rings; ++k) {
    const float phi = pi * static_cast<float>(k) / static_cast<float>(rings);  // from the south pole
    const float s = std::sin(phi), c = std::cos(phi);
    // The normal is the direction from the centre to the point. At k = 8 of 16, phi is pi / 2,
    // which gives y = 0, radius 0.5 and v = 0.5.
    rows.push_back({-0.5f * c, 0.5f * s, s, -c, static_cast<float>(k) / static_cast<float>(rings)});
  }
  builder b;
  add_revolution(b, rows, segments);
  return b.build("Sphere");
}

mesh mesh::capsule(int segments, int rings) {
  check_count("capsule segments", segments, 3);
  check_count("capsule rings", rings, 1);
  // Two hemispheres of radius 0.5 whose centres sit 1 apart; the rows at the two equators
  // bound the straight middle.
  std::vector<ring> rows;
  // Each half writes its own equator row, so 8 rings give 18 rows. phi runs from 0 to pi / 2 in
  // the lower half (y from -1 to -0.5) and on to pi in the upper one (0.5 to 1). v follows the
  // height, so the straight middle takes 0.25 to 0.75.
  for (int half = 0; half < 2; ++half)
    for (int k = 0; k <= rings; ++k) {
      const float phi = pi * 0.5f * (static_cast<float>(k) / static_cast<float>(rings) + half);
      const float s = std::sin(phi), c = std::cos(phi);
      const float y = (half == 0 ? -0.5f : 0.5f) - 0.5f * c;
      rows.push_back({y, 0.5f * s, s, -c, (y + 1) * 0.5f});
    }
  builder b;
  add_revolution(b, rows, segments);
  return b.build("Capsule");
}

mesh mesh::cylinder(int segments) {
  check_count("cylinder segments", segments, 3);
  builder b;
  // Two rows are enough for the wall; their normals have no y part, so it is shaded as straight up
  // to the caps.
  add_revolution(b, {{-1, 0.5f, 1, 0, 0}, {1, 0.5f, 1, 0, 1}}, segments);
  add_cap(b, 1, 0.5f, 1, segments);
  add_cap(b, -1, 0.5f, -1, segments);
  return b.build("Cylinder");
}

// Builds a shape on its first request and keeps it in a static cache; later calls return the same
// const mesh, so its users also share one GPU slot. A value outside the enum gives null, as none
// does.
std::shared_ptr<const mesh> mesh::builtin(builtin_mesh shape) {
  static std::array<std::shared_ptr<const mesh>, shape_names.size()> cache;
  const auto i = static_cast<std::size_t>(shape);
  if (shape == builtin_mesh::none || i >= cache.size()) return nullptr;
  if (!cache[i]) {
    switch (shape) {
      case builtin_mesh::cube: cache[i] = std::make_shared<const mesh>(cube()); break;
      case builtin_mesh::sphere: cache[i] = std::make_shared<const mesh>(sphere()); break;
      case builtin_mesh::capsule: cache[i] = std::make_shared<const mesh>(capsule()); break;
      case builtin_mesh::cylinder: cache[i] = std::make_shared<const mesh>(cylinder()); break;
      case builtin_mesh::plane: cache[i] = std::make_shared<const mesh>(plane()); break;
      case builtin_mesh::quad: cache[i] = std::make_shared<const mesh>(quad()); break;
      case builtin_mesh::none: break;
    }
  }
  return cache[i];
}

}  // namespace engine
