#pragma once
// Writes live objects back as scene-file JSON (docs/scene-format.md): name, id, tag, layer,
// active, pose, components with every field, children. Objects that survive a reload are
// carried over this way.

#include <nlohmann/json.hpp>

namespace engine {

class game_object;

[[nodiscard]] nlohmann::json write_object(const game_object& object);

}  // namespace engine
