/*
 * Registers the render component types with the registry it is given, one add call per type. The
 * class renderer has no line: it carries no component_name and serves as a base here.
 */
#include "platform/data/builtin_components.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/environment.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/tracer.hpp"
#include "platform/render/point_light.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"

namespace engine {

void register_render_components(component_registry& registry) {
  registry.add<camera>();
  registry.add<mesh_filter>();
  registry.add<mesh_renderer>();
  registry.add<tracer>();
  registry.add<skinned_mesh_renderer>();
  registry.add<environment>();
  registry.add<point_light>();
}

}  // namespace engine
