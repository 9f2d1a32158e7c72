/*
 * Turns one component's box or mesh into world-space triangles for the navigation build, and keeps
 * the component enrolled with its scene's nav_system while it is enabled. Enabling and disabling
 * both mark the built mesh stale, and the next rebuild calls add_to on the surfaces still
 * enrolled.
 */
#include "platform/nav/nav_surface.hpp"

#include <array>
#include <string>

#include "platform/nav/nav_mesh.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/game_object.hpp"

namespace engine {

std::span<const std::string_view> enum_names(nav_surface_shape) {
  // Names follow the enumerators' order, so index 1 is mesh.
  static constexpr std::array<std::string_view, 2> names{"box", "mesh"};
  return names;
}

void nav_surface::fields(field_visitor& v) {
  field(v, "shape", shape);
  field(v, "center", center);
  field(v, "size", size);
  field(v, "walkable", walkable);
}

bool nav_surface::add_to(nav_geometry& g, std::string* problem) const {
  const transform& t = get_transform();
  if (shape == nav_surface_shape::box) {
    std::vector<vec3> corners = box_corners(center, size);
    for (vec3& c : corners) c = t.transform_point(c);
    g.add_box(corners, walkable);
    return true;
  }
  std::shared_ptr<const mesh> m;
  // The filter's mesh wins; the renderer is asked only when that gives none.
  if (auto f = object().get_component<mesh_filter>()) m = f->shared_mesh();
  if (!m)
    if (auto r = object().get_component<renderer>()) m = r->drawn_mesh();
  if (!m || m->triangles().empty()) {
    if (problem)
      *problem =
          "NavMeshSurface on '" + object().path() + "' has shape mesh but its object has no mesh";
    return false;
  }
  // Vertices keep their order, so the mesh's own triangle indices still fit.
  std::vector<vec3> world;
  world.reserve(m->vertex_count());
  for (const vec3& v : m->vertices()) world.push_back(t.transform_point(v));
  g.add_triangles(world, m->triangles(), walkable);
  return true;
}

void nav_surface::on_enabled() { nav_system::of(scene_ref()).add_surface(*this); }
void nav_surface::on_disabled() { nav_system::of(scene_ref()).remove_surface(*this); }

}  // namespace engine
