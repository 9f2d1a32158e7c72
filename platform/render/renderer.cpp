/*
 * Picks the mesh to draw, measures it in the world and lists the shared fields. The bounds go
 * through the virtual drawn_mesh, so a subclass that overrides it is measured by its own choice.
 */
#include "platform/render/renderer.hpp"

#include <array>

#include "platform/scene/transform.hpp"

namespace engine {

std::shared_ptr<const mesh> renderer::drawn_mesh() const { return own_mesh(); }

std::shared_ptr<const mesh> renderer::own_mesh() const {
  return mesh_ ? mesh_ : mesh::builtin(shape_);
}

void renderer::set_shape(builtin_mesh shape) {
  shape_ = shape;
  mesh_.reset();
}

bounds renderer::world_bounds() const {
  const transform& t = get_transform();
  const auto m = drawn_mesh();
  if (!m) return {t.position(), vec3{0}};
  const mat4& to_world = t.local_to_world();
  const vec3 lo = m->bounds().min(), hi = m->bounds().max();
  bounds out{engine::transform_point(to_world, lo), vec3{0}};
  // The bits of corner choose the low or high side per axis: 5 (binary 101) gives hi.x, lo.y,
  // hi.z. Corner 0 already started the box.
  for (int corner = 1; corner < 8; ++corner)
    out.encapsulate(engine::transform_point(
        to_world, {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
  return out;
}

void renderer::renderer_fields(field_visitor& v) {
  field(v, "mesh", shape_);
  material_.fields(v);
}

}  // namespace engine
