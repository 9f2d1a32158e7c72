#pragma once
// Component "NavMeshSurface": static geometry that the scene's navigation mesh is built from.
// A walkable surface is floor (its upward faces, where not too steep); a surface with walkable
// off is an obstacle: solid, never walked on, and it cuts its footprint out of the floor.
// The shape is a box (centre and size in the object's space, turned and scaled with it) or the
// mesh of the object's MeshFilter or MeshRenderer.
//
// The mesh is built on first use and again after a surface is enabled, disabled, destroyed or
// moved; surfaces are meant to stay still.

#include <span>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {

struct nav_geometry;

enum class nav_surface_shape { box, mesh };
[[nodiscard]] std::span<const std::string_view> enum_names(nav_surface_shape);

class nav_surface : public behaviour<nav_surface> {
 public:
  static constexpr std::string_view component_name = "NavMeshSurface";

  nav_surface_shape shape = nav_surface_shape::box;
  vec3 center{0, 0, 0};
  vec3 size{1, 1, 1};
  bool walkable = true;

  void fields(field_visitor& v) override;

  // Adds this surface's triangles in world space; false with a reason when a mesh shape has no
  // mesh to give.
  bool add_to(nav_geometry& g, std::string* problem) const;

  void on_enabled() override;
  void on_disabled() override;
};

}  // namespace engine
