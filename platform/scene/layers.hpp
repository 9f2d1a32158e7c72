#pragma once
// Named layers 0 to 31. "Ignore Raycast" is left out of the default ray-cast set.

#include <array>
#include <string>
#include <string_view>

#include "platform/scene/fields.hpp"

namespace engine::layers {

inline constexpr int count = 32;
inline constexpr int default_layer = 0;
inline constexpr int ignore_raycast = 2;
inline constexpr int ui = 5;
inline constexpr int characters = 8;

// -1 when no layer has that name.
[[nodiscard]] int from_name(std::string_view name);
[[nodiscard]] std::string_view name_of(int layer);
// Names a free layer; returns false if the index is out of range.
bool set_name(int layer, std::string_view name);
[[nodiscard]] layer_mask default_raycast_mask();
[[nodiscard]] layer_mask mask_of(std::initializer_list<std::string_view> names);

}  // namespace engine::layers
