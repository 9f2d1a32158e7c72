#pragma once
// How a surface looks: a colour, an optional texture and whether it blends. A material is a
// plain value (a record in scene files), so giving a renderer another material copies it:
//   "material": { "color": [1, 0.8, 0.6, 1], "texture": "hands_gold.png", "transparent": false }
// The texture is named by file (looked up in the asset folders, see texture_library.hpp) or
// set by code as a runtime texture, which wins over the file name.

#include <memory>
#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/fields.hpp"

namespace engine {

struct material {
  static constexpr std::string_view record_name = "Material";

  engine::color color{1, 1, 1, 1};
  std::string texture_file;  // "" for none
  // Transparent surfaces blend by alpha and are drawn after the opaque ones, far to near.
  bool transparent = false;
  // Above 0 the texture is laid in world space, one repeat per this many metres on each face
  // (a scaled cube keeps its bricks their size); 0 stretches it over the mesh uv.
  float tiling = 0;
  // Set by code; when null, texture_file is loaded on first use.
  std::shared_ptr<texture> runtime_texture;

  void fields(field_visitor& v) {
    field(v, "color", color);
    field(v, "texture", texture_file);
    field(v, "transparent", transparent);
    field(v, "tiling", tiling);
  }

  void set_texture(std::shared_ptr<texture> t) { runtime_texture = std::move(t); }
  friend bool operator==(const material&, const material&) = default;
};

}  // namespace engine
