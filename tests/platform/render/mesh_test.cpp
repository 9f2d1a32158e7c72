/*
 * Checks the mesh container: what its setters refuse, what survives a change of vertices, the
 * computed normals and bounds, and the built-in shapes. Triangles, normals, uv and skin are
 * measured against the vertices, so tests set the vertices first. The message_of helper turns a
 * refusal into text for exact comparison. The face_normal helper finds the side a triangle faces
 * from its corner order, by the same rule that recalculate_normals follows.
 */
#include "platform/render/mesh.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <stdexcept>

namespace {

using engine::mesh;
using engine::vec2;
using engine::vec3;

void expect_near(vec3 got, vec3 want, float eps = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// Here t is the place of a triangle's first corner in the index list, so callers advance it in
// threes. The result is not normalised: its length is twice the triangle's area, and it is zero
// for a collapsed one. Swapping two corners flips its sign.
vec3 face_normal(const mesh& m, std::size_t t) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  return glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]);
}

// Only invalid_argument is caught, so an exception of another type escapes and fails the test. The
// fixed text for no exception makes a missing refusal show up as a plain mismatch.
std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Mesh, BadTrianglesAndAttributeCountsAreRefusedWithTheReason) {
  mesh m;
  m.name = "wall";
  m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(message_of([&] { m.set_triangles({0, 1}); }), "mesh 'wall': 2 triangle indices is not a multiple of 3");
  // With three vertices the largest index allowed is 2. The message gives the place of the bad
  // entry in the list, counted from 0.
  EXPECT_EQ(message_of([&] { m.set_triangles({0, 1, 2, 2, 1, 3}); }),
            "mesh 'wall': triangle index 5 is 3, but there are only 3 vertices");
  EXPECT_EQ(message_of([&] { m.set_normals({{0, 0, 1}}); }), "mesh 'wall': 1 normals for 3 vertices");
  EXPECT_EQ(message_of([&] { m.set_uv({{0, 0}, {1, 1}}); }), "mesh 'wall': 2 texture coordinates for 3 vertices");
  EXPECT_TRUE(m.triangles().empty());  // a refused list leaves the old one
}

TEST(Mesh, ASkinIsCheckedAgainstItsVerticesAndBones) {
  mesh m;
  m.name = "arm";
  m.set_vertices({{0, 0, 0}, {0, 1, 0}});
  const engine::mesh_skin two{{"upper", "lower"}, {engine::mat4{1}, engine::mat4{1}}};
  // Vertex 1 names bone 7 in its second slot. With weight 0.5 there the skin is refused; further
  // down the same joints pass with weight 0 in that slot, and the 7 is replaced by 0.
  const std::vector<engine::vertex_joints> joints{{{0, 0, 0, 0}}, {{1, 7, 0, 0}}};
  const std::vector<engine::vec4> weights{{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
  EXPECT_EQ(message_of([&] { m.set_skin(two, {joints[0]}, weights); }), "mesh 'arm': 1 joints and 2 weights for 2 vertices");
  EXPECT_EQ(message_of([&] { m.set_skin({{"upper"}, {}}, joints, weights); }),
            "mesh 'arm': 0 inverse bind matrices for 1 bones");
  EXPECT_EQ(message_of([&] { m.set_skin({}, joints, weights); }), "mesh 'arm': 0 bones (a skin has 1 to 32)");
  EXPECT_EQ(message_of([&] { m.set_skin(two, joints, weights); }), "mesh 'arm': vertex 1 names bone 7 of 2");
  // None of the refused calls may leave part of a skin behind.
  EXPECT_FALSE(m.skinned());
  // A joint that pulls nothing may name any bone; it is kept inside the palette.
  m.set_skin(two, joints, {{1, 0, 0, 0}, {1, 0, 0, 0}});
  EXPECT_TRUE(m.skinned());
  EXPECT_EQ(m.joints()[1].bone[0], 1);
  EXPECT_EQ(m.joints()[1].bone[1], 0);
  // Fewer vertices drop the skin with the other attributes.
  m.set_vertices({{0, 0, 0}});
  EXPECT_FALSE(m.skinned());
}

TEST(Mesh, FewerVerticesDropTrianglesAndAttributesThatNoLongerFit) {
  mesh m;
  m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  m.set_uv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  // The second triangle uses vertex 3, which is gone once three vertices are left, and four uv
  // entries no longer match either.
  m.set_triangles({0, 2, 1, 1, 2, 3});
  m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_TRUE(m.triangles().empty());
  EXPECT_TRUE(m.uv().empty());
  // Same count: everything stays.
  m.set_uv({{0, 0}, {1, 0}, {0, 1}});
  m.set_triangles({0, 2, 1});
  const auto before = m.revision();
  m.set_vertices({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
  EXPECT_EQ(m.triangles().size(), 3u);
  EXPECT_EQ(m.uv().size(), 3u);
  // The revision must rise although no count changed, or a holder of older data could not tell
  // that the positions moved.
  EXPECT_GT(m.revision(), before);
}

TEST(Mesh, VertexPositionsMoveInPlaceAndKeepEverythingElse) {
  mesh m;
  m.name = "fan";
  m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m.set_normals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m.set_triangles({0, 2, 1});
  const vec3* storage = m.vertices().data();
  const auto before = m.revision();
  const std::vector<vec3> moved{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};
  m.set_vertex_positions(moved);
  EXPECT_EQ(m.vertices(), moved);
  EXPECT_EQ(m.vertices().data(), storage) << "the same storage, nothing reallocated";
  EXPECT_EQ(m.normals().size(), 3u);
  EXPECT_EQ(m.triangles().size(), 3u);
  EXPECT_GT(m.revision(), before);
  const std::vector<vec3> two{{0, 0, 0}, {1, 1, 1}};
  EXPECT_EQ(message_of([&] { m.set_vertex_positions(two); }), "mesh 'fan': 2 positions for 3 vertices");
  // The refused call must write nothing, not even the two positions it was given.
  EXPECT_EQ(m.vertices(), moved);
}

// A triangle whose corners run clockwise as seen from -z faces -z.
TEST(Mesh, RecalculatedNormalsFollowTheClockwiseFrontRule) {
  mesh tri;
  // Worked through: the edges from the first corner are (1, -2, 0) and (-1, -2, 0), their cross
  // product is (0, 0, -4), and so the normal is -z.
  tri.set_vertices({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
  tri.set_triangles({0, 1, 2});
  tri.recalculate_normals();
  for (vec3 n : tri.normals()) expect_near(n, {0, 0, -1});

  // Two faces meeting at an edge: the shared vertices get the mean of both, weighted by area.
  mesh fold;
  fold.set_vertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 5}});
  // (0, 1, 2) faces -z; (0, 3, 1) lies in x = 0 and faces -x, and an unused vertex stays zero.
  fold.set_triangles({0, 1, 2, 0, 3, 1});
  fold.recalculate_normals();
  expect_near(fold.normals()[2], {0, 0, -1});
  expect_near(fold.normals()[3], {-1, 0, 0});
  // Both triangles have area 0.5, so their normals weigh the same and add up to (-1, 0, -1) before
  // normalising.
  expect_near(fold.normals()[0], glm::normalize(vec3{-1, 0, -1}));
  expect_near(fold.normals()[4], {0, 0, 0});
}

TEST(Mesh, BoundsEncloseTheVertices) {
  mesh m;
  m.recalculate_bounds();
  // A mesh without vertices gets the default bounds.
  EXPECT_EQ(m.bounds(), engine::bounds{});
  m.set_vertices({{-1, 2, 0}, {3, 4, -2}, {0, 0, 1}});
  m.recalculate_bounds();
  expect_near(m.bounds().min(), {-1, 0, -2});
  expect_near(m.bounds().max(), {3, 4, 1});
  // The centre is half-way between min and max, not the mean of the vertices: x is (-1 + 3) / 2 =
  // 1, while the mean would be 2/3.
  expect_near(m.bounds().center, {1, 2, -0.5f});
}

// Every built-in must face outward (or toward its documented side), carry normals that agree
// with its winding, fill its documented box and keep uv in 0..1.
TEST(Mesh, BuiltInShapesFaceOutwardAndFillTheirBox) {
  struct shape_case {
    engine::builtin_mesh shape;
    vec3 size;
    bool closed;     // outward = away from the centre
    vec3 facing;     // for open shapes: the side the faces look to
  };
  const shape_case cases[] = {
      {engine::builtin_mesh::cube, {1, 1, 1}, true, {}},
      {engine::builtin_mesh::sphere, {1, 1, 1}, true, {}},
      {engine::builtin_mesh::capsule, {1, 2, 1}, true, {}},
      {engine::builtin_mesh::cylinder, {1, 2, 1}, true, {}},
      {engine::builtin_mesh::plane, {10, 0, 10}, false, {0, 1, 0}},
      {engine::builtin_mesh::quad, {1, 1, 0}, false, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    const auto m = mesh::builtin(c.shape);
    ASSERT_NE(m, nullptr);
    SCOPED_TRACE(m->name);
    EXPECT_EQ(m, mesh::builtin(c.shape));  // shared
    expect_near(m->bounds().size(), c.size, 1e-4f);
    expect_near(m->bounds().center, {0, 0, 0}, 1e-4f);
    ASSERT_EQ(m->normals().size(), m->vertex_count());
    ASSERT_EQ(m->uv().size(), m->vertex_count());
    ASSERT_FALSE(m->triangles().empty());
    int wrong_way = 0, disagreeing_normals = 0;
    for (std::size_t t = 0; t < m->triangles().size(); t += 3) {
      const vec3 f = face_normal(*m, t);
      const auto& v = m->vertices();
      const vec3 centroid = (v[m->triangles()[t]] + v[m->triangles()[t + 1]] + v[m->triangles()[t + 2]]) / 3.0f;
      // The closed shapes are convex and centred on the origin, so the vector to a face's centroid
      // points out of the shape. A flat shape has no inside, so its side is given in the table.
      const vec3 out = c.closed ? centroid : c.facing;
      // Zero counts as wrong too, which also catches collapsed triangles.
      if (glm::dot(f, out) <= 0) ++wrong_way;
      // On round shapes a vertex normal may lean away from the face normal, but it must stay on
      // the same side of the face.
      for (int k = 0; k < 3; ++k)
        if (glm::dot(f, m->normals()[m->triangles()[t + k]]) <= 0) ++disagreeing_normals;
    }
    EXPECT_EQ(wrong_way, 0);
    EXPECT_EQ(disagreeing_normals, 0);
    for (vec2 uv : m->uv()) {
      EXPECT_GE(uv.x, 0);
      EXPECT_LE(uv.x, 1);
      EXPECT_GE(uv.y, 0);
      EXPECT_LE(uv.y, 1);
    }
    for (vec3 n : m->normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  }
  EXPECT_EQ(mesh::builtin(engine::builtin_mesh::none), nullptr);
}

// The quad's texture sits upright for a camera looking along +z: u grows to the right (+x)
// and v upward (+y).
TEST(Mesh, QuadTextureIsUprightFromTheFront) {
  const mesh q = mesh::quad();
  for (std::size_t i = 0; i < q.vertex_count(); ++i) {
    // The quad spans -0.5..0.5, so adding 0.5 to a position gives its uv: the corner (-0.5, 0.5)
    // has (0, 1).
    expect_near({q.uv()[i].x, q.uv()[i].y, 0}, {q.vertices()[i].x + 0.5f, q.vertices()[i].y + 0.5f, 0});
  }
}

TEST(Mesh, BadShapeParametersAreRefused) {
  // Both refused values, 2 and 0, are one below the smallest allowed.
  EXPECT_EQ(message_of([] { (void)mesh::sphere(2, 8); }), "mesh: sphere segments must be at least 3, not 2");
  EXPECT_EQ(message_of([] { (void)mesh::plane(0); }), "mesh: plane cells must be at least 1, not 0");
}

TEST(Mesh, ACopyKeepsTheDataButNotTheGpuCopy) {
  mesh a = mesh::cube();
  // Marks the source as uploaded. A copy that took this over would seem up to date without having
  // a resource of its own, so the copy must start again from revision 0.
  a.gpu.uploaded_revision = a.revision();
  a.gpu.resource = std::make_unique<engine::gpu_resource>();
  const mesh b = a;
  EXPECT_EQ(b.vertices(), a.vertices());
  EXPECT_EQ(b.gpu.resource, nullptr);
  EXPECT_EQ(b.gpu.uploaded_revision, 0u);
}

}  // namespace
