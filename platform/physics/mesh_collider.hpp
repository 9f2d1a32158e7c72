#pragma once
// Component "MeshCollider": a triangle mesh, for static and kinematic geometry (a dynamic body
// needs convex). Without a mesh set by code it takes the mesh of the object's MeshFilter, so a
// scene's ground plane collides as drawn. Convex uses the hull of the vertices.

#include <memory>
#include <string_view>

#include "platform/physics/collider.hpp"
#include "platform/physics/mesh_data.hpp"

namespace engine {

class mesh_collider : public behaviour<mesh_collider, collider> {
 public:
  static constexpr std::string_view component_name = "MeshCollider";

  // Throws std::invalid_argument unless the index count is a multiple of 3 and every index
  // names a vertex; the message gives the first bad position.
  void set_mesh(mesh_data m);
  // The mesh in use: the one set by code, else the MeshFilter's; null when there is neither.
  [[nodiscard]] const mesh_data* mesh() const;
  [[nodiscard]] bool convex() const { return convex_; }
  void set_convex(bool c);

  [[nodiscard]] collider_shape shape() const override;
  void fields(field_visitor& v) override;

 private:
  std::shared_ptr<const mesh_data> mesh_;
  std::uint64_t revision_ = 0;
  // The MeshFilter's mesh, converted once per revision of it.
  mutable std::shared_ptr<const mesh_data> filter_copy_;
  mutable const void* filter_source_ = nullptr;
  mutable std::uint64_t filter_revision_ = 0;
  mutable std::uint64_t filter_copy_revision_ = 0;
  bool convex_ = false;
};

}  // namespace engine
