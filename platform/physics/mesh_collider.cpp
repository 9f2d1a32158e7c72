/*
 * Supplies a collider's triangle mesh, either set by code or copied from the object's mesh filter,
 * with a revision that tells one mesh from the next.
 */
#include "platform/physics/mesh_collider.hpp"

#include <stdexcept>
#include <string>

#include "platform/render/mesh_filter.hpp"
#include "platform/scene/game_object.hpp"

namespace engine {
namespace {
// Shared by all mesh colliders and both mesh sources, so a shape compares as changed even if a new
// mesh lands at the old one's address.
std::uint64_t next_revision = 1;
}

void mesh_collider::set_mesh(mesh_data m) {
  // Both checks run before anything is stored, so a throw leaves the current mesh in use.
  if (m.indices.size() % 3 != 0)
    throw std::invalid_argument("mesh collider: " + std::to_string(m.indices.size()) +
                                " indices is not a whole number of triangles");
  for (std::size_t i = 0; i < m.indices.size(); ++i)
    if (m.indices[i] >= m.vertices.size())
      throw std::invalid_argument("mesh collider: index " + std::to_string(m.indices[i]) +
                                  " at position " + std::to_string(i) + " names no vertex (there are " +
                                  std::to_string(m.vertices.size()) + ")");
  mesh_ = std::make_shared<const mesh_data>(std::move(m));
  revision_ = next_revision++;
  shape_changed();
}

const mesh_data* mesh_collider::mesh() const {
  if (mesh_) return mesh_.get();
  const auto filter = object().get_component<mesh_filter>();
  const std::shared_ptr<const engine::mesh> drawn = filter ? filter->shared_mesh() : nullptr;
  if (!drawn) {
    filter_copy_.reset();
    filter_source_ = nullptr;
    return nullptr;
  }
  // Copies again when the filter shows another mesh object or the same one at a new revision;
  // otherwise the earlier copy is returned.
  if (drawn.get() != filter_source_ || drawn->revision() != filter_revision_ || !filter_copy_) {
    filter_copy_ = std::make_shared<const mesh_data>(mesh_data{drawn->vertices(), drawn->triangles()});
    filter_source_ = drawn.get();
    filter_revision_ = drawn->revision();
    filter_copy_revision_ = next_revision++;
  }
  return filter_copy_.get();
}

void mesh_collider::set_convex(bool c) {
  convex_ = c;
  shape_changed();
}

collider_shape mesh_collider::shape() const {
  collider_shape s;
  s.kind = shape_kind::mesh;
  // mesh() has to run before the revision is read, since it may renew the filter copy and
  // filter_copy_revision_ with it.
  s.mesh = mesh();
  s.mesh_revision = mesh_ ? revision_ : filter_copy_revision_;
  s.convex = convex_;
  return s;
}

void mesh_collider::fields(field_visitor& v) {
  collider::fields(v);
  field(v, "convex", convex_);
}

}  // namespace engine
