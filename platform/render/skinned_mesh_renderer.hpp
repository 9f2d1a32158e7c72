#pragma once
// Component "SkinnedMeshRenderer": a character body. The animation module poses the bones of
// its object tree; the body itself is drawn as its mesh in the bind pose.

#include <string_view>

#include "platform/render/renderer.hpp"

namespace engine {

class skinned_mesh_renderer : public behaviour<skinned_mesh_renderer, renderer> {
 public:
  static constexpr std::string_view component_name = "SkinnedMeshRenderer";

  void fields(field_visitor& v) override { renderer_fields(v); }
};

}  // namespace engine
