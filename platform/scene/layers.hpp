#pragma once
// Named layers 0 to 31. The engine names its own (0 "Default", 1 "TransparentFX", 2 "Ignore
// Raycast", 4 "Water", 5 "UI"); a game names the rest in its scene file's "layers" entry. The
// names are one table for the process: a game's scene names them once and its reloads agree.
// "Ignore Raycast" is left out of the default ray-cast set.

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/fields.hpp"

namespace engine::layers {

inline constexpr int count = 32;
inline constexpr int default_layer = 0;
inline constexpr int ignore_raycast = 2;
inline constexpr int ui = 5;

// -1 when no layer has that name.
[[nodiscard]] int from_name(std::string_view name);
[[nodiscard]] std::string_view name_of(int layer);
// Names a free layer; returns false if the index is out of range.
bool set_name(int layer, std::string_view name);
[[nodiscard]] layer_mask default_raycast_mask();
[[nodiscard]] layer_mask mask_of(std::initializer_list<std::string_view> names);

}  // namespace engine::layers
