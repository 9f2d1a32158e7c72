/*
 * Looks the filter up on each call and falls back to the renderer's own mesh when it has none.
 */
#include "platform/render/mesh_renderer.hpp"

#include "platform/render/mesh_filter.hpp"
#include "platform/scene/game_object.hpp"

namespace engine {

std::shared_ptr<const mesh> mesh_renderer::drawn_mesh() const {
  if (auto filter = object().get_component<mesh_filter>())
    if (auto m = filter->shared_mesh()) return m;
  return own_mesh();
}

}  // namespace engine
