/*
 * Resolves the filter's mesh afresh on each call, with a mesh set by code hiding the built-in
 * shape.
 */
#include "platform/render/mesh_filter.hpp"

namespace engine {

void mesh_filter::fields(field_visitor& v) { field(v, "mesh", shape_); }

std::shared_ptr<const mesh> mesh_filter::shared_mesh() const {
  return mesh_ ? mesh_ : mesh::builtin(shape_);
}

void mesh_filter::set_shape(builtin_mesh shape) {
  shape_ = shape;
  mesh_.reset();
}

}  // namespace engine
