#pragma once
// What mesh renderers and skinned mesh renderers share: a material, a mesh to draw, and the
// component's enabled flag as the switch that shows or hides it. Game code that treats
// "every renderer" alike holds Ref<renderer>.

#include <memory>
#include <span>

#include "platform/render/bounds.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class renderer : public component {
 public:
  [[nodiscard]] engine::material& material() { return material_; }
  [[nodiscard]] const engine::material& material() const { return material_; }
  void set_material(const engine::material& m) { material_ = m; }

  // The mesh this renderer draws, or null (then it draws nothing).
  [[nodiscard]] virtual std::shared_ptr<const mesh> drawn_mesh() const;
  // A built-in shape; clears a mesh set by code.
  void set_shape(builtin_mesh shape);
  [[nodiscard]] builtin_mesh shape() const { return shape_; }
  // A mesh made by code; it replaces the shape.
  void set_mesh(std::shared_ptr<const mesh> m) { mesh_ = std::move(m); }

  // For a skinned mesh, one matrix per bone of its skin that carries a vertex from the bind
  // pose straight into the world where the bone has it now (the renderer's own transform plays
  // no part, so a body may sit on any object of its character); empty draws the mesh as it is.
  [[nodiscard]] virtual std::span<const mat4> bone_palette() const { return {}; }

  // The drawn mesh's bounds carried into world space (the box around the moved box); the
  // empty box at the object's position without a mesh.
  [[nodiscard]] bounds world_bounds() const;

 protected:
  // Lists "mesh" (the shape's name), then the material's "color", "texture", "transparent".
  void renderer_fields(field_visitor& v);
  [[nodiscard]] std::shared_ptr<const mesh> own_mesh() const;

 private:
  engine::material material_;
  builtin_mesh shape_ = builtin_mesh::none;
  std::shared_ptr<const mesh> mesh_;
};

}  // namespace engine
