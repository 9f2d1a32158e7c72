/*
 * Builds a box mesh from eight corner points and hangs it on an object. BrickMesh walks the face
 * table, copying four corners per face with that face's normal and texture corners, then adds two
 * triangles. CreateBrick makes sure the renderer and filter exist and hands the filter the result.
 * Sizes are not checked here; DWGBrickWall checks its own before calling.
 */
#include "minigames/brick_wall/DWGCreateBrick.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot::DWG {

namespace {

using engine::vec2;
using engine::vec3;

struct face {
  std::array<int, 4> corners;
  vec3 normal;
};

// Corner order of each face and its outward normal; with the triangles below each face's
// corners run clockwise seen from outside, so the face shows outward.
constexpr std::array<face, 6> faces{{
    {{0, 1, 2, 3}, {0, -1, 0}},  // bottom
    {{7, 4, 0, 3}, {-1, 0, 0}},  // left
    {{4, 5, 1, 0}, {0, 0, 1}},   // front
    {{6, 7, 3, 2}, {0, 0, -1}},  // back
    {{5, 6, 2, 1}, {1, 0, 0}},   // right
    {{7, 6, 5, 4}, {0, 1, 0}},   // top
}};

constexpr std::array<vec2, 4> face_uv{{{1, 1}, {0, 1}, {0, 0}, {1, 0}}};

}  // namespace

std::shared_ptr<engine::mesh> DWGCreateBrick::BrickMesh(float length, float width, float height) {
  const float hx = length / 2, hy = width / 2, hz = height / 2;
  // The face table indexes this order: 0 to 3 go round the bottom and 4 to 7 lie directly above
  // them, so points and table must change together.
  const std::array<vec3, 8> p{{{-hx, -hy, hz},
                               {hx, -hy, hz},
                               {hx, -hy, -hz},
                               {-hx, -hy, -hz},
                               {-hx, hy, hz},
                               {hx, hy, hz},
                               {hx, hy, -hz},
                               {-hx, hy, -hz}}};
  std::vector<vec3> vertices, normals;
  std::vector<vec2> uv;
  std::vector<std::uint32_t> triangles;
  vertices.reserve(24);
  normals.reserve(24);
  uv.reserve(24);
  triangles.reserve(36);
  for (std::uint32_t f = 0; f < faces.size(); ++f) {
    for (int i = 0; i < 4; ++i) {
      // Corners are copied per face, not shared, because one point needs a different normal on
      // each of its three faces.
      vertices.push_back(p[static_cast<std::size_t>(faces[f].corners[static_cast<std::size_t>(i)])]);
      normals.push_back(faces[f].normal);
      uv.push_back(face_uv[static_cast<std::size_t>(i)]);
    }
    // Index of the face's first vertex: the top face, f = 5, starts at 20 and gets triangles 23,
    // 21, 20 and 23, 22, 21, which share the diagonal 21 to 23.
    const std::uint32_t b = 4 * f;
    triangles.insert(triangles.end(), {b + 3, b + 1, b + 0, b + 3, b + 2, b + 1});
  }
  auto m = std::make_shared<engine::mesh>();
  m->name = "Brick";
  m->set_vertices(std::move(vertices));
  m->set_normals(std::move(normals));
  m->set_uv(std::move(uv));
  m->set_triangles(std::move(triangles));
  m->recalculate_bounds();
  return m;
}

void DWGCreateBrick::CreateBrick(engine::game_object& object, float length, float width, float height) {
  // A repeated call keeps both components and only replaces the mesh.
  if (!object.get_component<engine::mesh_renderer>()) object.add_component<engine::mesh_renderer>();
  engine::Ref<engine::mesh_filter> filter = object.get_component<engine::mesh_filter>();
  if (!filter) filter = &object.add_component<engine::mesh_filter>();
  filter->set_mesh(BrickMesh(length, width, height));
}

}  // namespace trackshot::DWG
