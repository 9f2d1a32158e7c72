#pragma once
// Component "MeshFilter": holds the mesh that a mesh renderer on the same object draws.
// Code that builds meshes at run time gives them to the filter.

#include <memory>
#include <string_view>

#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class mesh_filter : public behaviour<mesh_filter> {
 public:
  static constexpr std::string_view component_name = "MeshFilter";

  void fields(field_visitor& v) override;

  // The mesh set by code, else the built-in shape, else null.
  [[nodiscard]] std::shared_ptr<const mesh> shared_mesh() const;
  void set_mesh(std::shared_ptr<const mesh> m) { mesh_ = std::move(m); }
  // A built-in shape; clears a mesh set by code.
  void set_shape(builtin_mesh shape);
  [[nodiscard]] builtin_mesh shape() const { return shape_; }

 private:
  builtin_mesh shape_ = builtin_mesh::none;
  std::shared_ptr<const mesh> mesh_;
};

}  // namespace engine
