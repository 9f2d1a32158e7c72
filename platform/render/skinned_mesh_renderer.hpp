#pragma once
// Component "SkinnedMeshRenderer": a character body. Its mesh is a shape, a mesh set by code,
// or the body of the model file `model` (a glTF file under scenes/). A skinned mesh follows the
// bone objects its skin names, found below this object's parent or the nearest ancestor that has
// them (the character's rig), and is deformed by them on the GPU; a bone that cannot be found
// leaves its vertices in the bind pose, carried by this object.

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/renderer.hpp"

namespace engine {

class transform;

class skinned_mesh_renderer : public behaviour<skinned_mesh_renderer, renderer> {
 public:
  static constexpr std::string_view component_name = "SkinnedMeshRenderer";

  skinned_mesh_renderer() = default;
  // Copies the settings; the copy finds its own bones.
  skinned_mesh_renderer(const skinned_mesh_renderer& o) : behaviour(o), model(o.model) {}
  skinned_mesh_renderer& operator=(const skinned_mesh_renderer&) = delete;

  std::string model;  // "anim/humanoid.gltf"; empty: the shape or the mesh set by code

  void fields(field_visitor& v) override;
  [[nodiscard]] std::shared_ptr<const mesh> drawn_mesh() const override;
  [[nodiscard]] std::span<const mat4> bone_palette() const override;
  // The bones found for the drawn mesh's skin, in its order (null where none is found).
  [[nodiscard]] const std::vector<const transform*>& bones() const;

 private:
  void bind(const mesh& m) const;

  mutable std::shared_ptr<const mesh> loaded_;
  mutable std::string loaded_model_;
  mutable const mesh* bound_ = nullptr;
  mutable std::vector<const transform*> bones_;
  mutable std::vector<mat4> palette_;
};

}  // namespace engine
