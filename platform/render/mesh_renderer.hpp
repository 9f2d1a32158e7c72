#pragma once
// Component "MeshRenderer": draws a mesh with a material at its object's world pose. The mesh
// of a MeshFilter on the same object wins over the renderer's own mesh.

#include <string_view>

#include "platform/render/renderer.hpp"

namespace engine {

class mesh_renderer : public behaviour<mesh_renderer, renderer> {
 public:
  static constexpr std::string_view component_name = "MeshRenderer";

  void fields(field_visitor& v) override { renderer_fields(v); }
  [[nodiscard]] std::shared_ptr<const mesh> drawn_mesh() const override;
};

}  // namespace engine
