#pragma once
// A line of sight: the ray along an eye's forward direction, kept as a stored hit so that what
// it saw can be read after the physics step (an empty hit when it saw nothing).

#include "platform/physics/stored_hit.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/layers.hpp"

namespace engine {
class scene;
class transform;
}  // namespace engine

namespace trackshot {

[[nodiscard]] engine::stored_hit sight_ray(engine::scene& s, const engine::transform& eye, float range,
                                           engine::layer_mask mask = engine::layers::default_raycast_mask());

}  // namespace trackshot
