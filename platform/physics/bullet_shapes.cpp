// Bullet shapes for colliders, with the transform's scale applied.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/diag/log.hpp"
#include "platform/physics/bullet_world.hpp"
#include "platform/physics/mesh_data.hpp"

namespace engine::detail {

// Owns the arrays that Bullet's mesh structures point into without copying. Members are destroyed
// in reverse order, so the shape goes before the array and the array before the vectors.
struct mesh_tree {
  const mesh_data* source = nullptr;
  std::uint64_t revision = 0;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

namespace {

constexpr float smallest = 1e-4f;

// A size that must be a positive number: negative ones lose their sign, others fall back.
float positive(float v, float fallback, const collider& c, const char* what) {
  // Zero is raised to the smallest size without a warning. A size of -2 becomes 2 and NaN or
  // infinity becomes the fallback, both with a warning.
  if (std::isfinite(v) && v >= 0) return std::max(v, smallest);
  const float fixed = std::isfinite(v) ? std::max(-v, smallest) : fallback;
  log::warning(std::string(c.type_name()) + " on '" + c.object().path() + "': " + what + " " +
               std::to_string(v) + " is not a positive number; using " + std::to_string(fixed));
  return fixed;
}

std::shared_ptr<mesh_tree> make_tree(const mesh_data& m, std::uint64_t revision) {
  auto t = std::make_shared<mesh_tree>();
  t->source = &m;
  t->revision = revision;
  t->vertices.reserve(m.vertices.size() * 3);
  for (vec3 v : m.vertices) t->vertices.insert(t->vertices.end(), {v.x, v.y, v.z});
  t->indices.assign(m.indices.begin(), m.indices.end());
  // Takes raw pointers, so both vectors must be filled by now and not resized later.
  t->array = std::make_unique<btTriangleIndexVertexArray>(
      int(t->indices.size() / 3), t->indices.data(), int(3 * sizeof(int)), int(m.vertices.size()),
      t->vertices.data(), int(3 * sizeof(btScalar)));
  t->shape = std::make_unique<btBvhTriangleMeshShape>(t->array.get(), true);
  return t;
}

std::unique_ptr<btCollisionShape> hull(const mesh_data& m, vec3 scale) {
  auto h = std::make_unique<btConvexHullShape>();
  // False puts off the bounds update, which then runs once after the loop.
  for (vec3 v : m.vertices) h->addPoint(to_bt(v * scale), false);
  h->recalcLocalAabb();
  // Its faces let a ray query tell whether it starts inside the hull.
  h->initializePolyhedralFeatures();
  return h;
}

}  // namespace

void build_shape(collider_entry& e, vec3 scale) {
  const collider& c = *e.owner;
  const collider_shape& s = e.applied;
  const vec3 a = glm::abs(scale);
  // Released first, so the early return below leaves no shape and a scaled mesh shape is gone
  // before the tree it refers to is replaced.
  e.shape.reset();
  switch (s.kind) {
    case shape_kind::box: {
      const vec3 size{positive(s.size.x, 1, c, "size x"), positive(s.size.y, 1, c, "size y"),
                      positive(s.size.z, 1, c, "size z")};
      // Bullet takes half extents: size 2 at scale -3 gives 3.
      e.shape = std::make_unique<btBoxShape>(to_bt(glm::max(size * a * 0.5f, vec3{smallest})));
      break;
    }
    case shape_kind::sphere: {
      // A sphere stays round, so the largest scale wins: radius 0.5 at scale (1, 2, 3) gives 1.5.
      const float r = positive(s.radius, 0.5f, c, "radius") * std::max({a.x, a.y, a.z});
      e.shape = std::make_unique<btSphereShape>(std::max(r, smallest));
      break;
    }
    case shape_kind::capsule: {
      int axis = s.direction;
      if (axis < 0 || axis > 2) {
        log::warning(std::string(c.type_name()) + " on '" + c.object().path() + "': direction " +
                     std::to_string(axis) + " is not 0 (x), 1 (y) or 2 (z); using 1");
        axis = 1;
      }
      // The two axes other than the capsule's own; for axis 1 they are 2 and 0.
      const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
      const float r = std::max(positive(s.radius, 0.5f, c, "radius") * across, smallest);
      const float length = positive(s.height, 2, c, "height") * a[axis];
      // Bullet's height leaves out the caps: length 2 with radius 0.5 gives 1, and a length under
      // two radii gives 0, a plain sphere.
      const float between = std::max(length - 2 * r, 0.0f);
      if (axis == 0) {
        e.shape = std::make_unique<btCapsuleShapeX>(r, between);
      } else if (axis == 1) {
        e.shape = std::make_unique<btCapsuleShape>(r, between);
      } else {
        e.shape = std::make_unique<btCapsuleShapeZ>(r, between);
      }
      break;
    }
    case shape_kind::mesh: {
      if (!s.mesh || s.mesh->indices.size() < 3) {
        e.tree.reset();
        return;
      }
      if (s.convex) {
        // The scale is baked into the hull's points, so each call builds a new hull.
        e.shape = hull(*s.mesh, scale);
        break;
      }
      // The tree is built unscaled and reused while source and revision match, so a change of
      // scale only needs a new wrapper. The wrapper gets the signed scale, which keeps mirroring.
      if (!e.tree || e.tree->source != s.mesh || e.tree->revision != s.mesh_revision)
        e.tree = make_tree(*s.mesh, s.mesh_revision);
      e.shape = std::make_unique<btScaledBvhTriangleMeshShape>(e.tree->shape.get(), to_bt(scale));
      break;
    }
  }
}

}  // namespace engine::detail
