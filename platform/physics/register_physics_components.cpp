/*
 * Adds the 3D and 2D physics component types to the registry it is given. A new physics component
 * needs its own line here to be registered along with the others.
 */
#include "platform/data/builtin_components.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace engine {

void register_physics_components(component_registry& registry) {
  registry.add<box_collider>();
  registry.add<sphere_collider>();
  registry.add<capsule_collider>();
  registry.add<mesh_collider>();
  registry.add<rigid_body>();
  registry.add<box_collider_2d>();
  registry.add<rigid_body_2d>();
}

}  // namespace engine
