#pragma once
// The JSON forms of field values (docs/scene-format.md): reading with a message that names the
// expected form, and writing in the form a scene file uses.

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/layers.hpp"

namespace engine::field_values {

using nlohmann::json;

// A short rendering of a value for messages ("got ...").
[[nodiscard]] std::string describe(const json& v);

// Each returns an empty string on success, else what was expected and what was found.
[[nodiscard]] std::string read(const json& j, bool& out);
[[nodiscard]] std::string read(const json& j, int& out);
[[nodiscard]] std::string read(const json& j, float& out);
[[nodiscard]] std::string read(const json& j, std::string& out);
[[nodiscard]] std::string read(const json& j, vec2& out);
[[nodiscard]] std::string read(const json& j, vec3& out);
// Euler angles in degrees.
[[nodiscard]] std::string read(const json& j, quat& out);
[[nodiscard]] std::string read(const json& j, color& out);
// Layer names are looked up in `names` (a scene's: scene::layers()).
[[nodiscard]] std::string read(const json& j, layer_mask& out, const layer_names& names);
[[nodiscard]] std::string read_layer(const json& j, int& out, const layer_names& names);
[[nodiscard]] std::string read_enum(const json& j, int& out, std::span<const std::string_view> names);

// Floats are written as the shortest decimal that reads back as the same float.
[[nodiscard]] json write(float v);
[[nodiscard]] json write(vec2 v);
[[nodiscard]] json write(vec3 v);
// Euler angles in [0, 360), rounded to 1e-4 degree.
[[nodiscard]] json write(quat q);
// "#rrggbbaa" when every channel is a multiple of 1/255, else [r, g, b, a].
[[nodiscard]] json write(color c);
// A list of layer names (indices for unnamed layers), or "Everything".
[[nodiscard]] json write(layer_mask m, const layer_names& names);
// The layer's name, or its index when it has none.
[[nodiscard]] json write_layer(int layer, const layer_names& names);

}  // namespace engine::field_values
