#pragma once
// Named layers 0 to 31. The engine names its own (0 "Default", 1 "TransparentFX", 2 "Ignore
// Raycast", 4 "Water", 5 "UI"); a game names the rest in its scene file's "layers" entry, into
// the layer names its scenes' services hold (a scene without them has names of its own).
// "Ignore Raycast" is left out of the default ray-cast set.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/scene/fields.hpp"

namespace engine {

namespace layers {
inline constexpr int count = 32;
inline constexpr int default_layer = 0;
inline constexpr int ignore_raycast = 2;
inline constexpr int ui = 5;
}  // namespace layers

class layer_names {
 public:
  // The engine's own names.
  layer_names();
  // The engine's own names alone (for what belongs to no scene: the schema's defaults).
  [[nodiscard]] static const layer_names& engine();

  // -1 when no layer has that name.
  [[nodiscard]] int from_name(std::string_view name) const;
  [[nodiscard]] std::string_view name_of(int layer) const;
  // Names a layer; returns false if the index is out of range.
  bool set_name(int layer, std::string_view name);
  [[nodiscard]] layer_mask mask_of(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, layers::count> names_;
};

namespace layers {
// Names are a scene's (scene::layers()); only the indices are the engine's.
[[nodiscard]] layer_mask default_raycast_mask();
}  // namespace layers

}  // namespace engine
