#pragma once
// A JSON Schema (draft 2020-12) of scene files, made from the component registry: every
// registered component type with its fields and their types, so that an editor can check a
// scene file as it is written (`trackshot --write-schema FILE`).

#include <nlohmann/json.hpp>

#include "platform/data/component_registry.hpp"

namespace engine {

[[nodiscard]] nlohmann::json scene_schema(const component_registry& registry);

}  // namespace engine
