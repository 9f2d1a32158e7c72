/*
 * Finds component types, operations and argument objects by name, and turns a name that matches
 * nothing into an operation_error that quotes it.
 */
#include "platform/data/component_registry.hpp"

namespace engine {

// index counts from 0, the messages from 1. Null is a valid argument and gives a null pointer,
// while a path that matches nothing throws.
game_object* detail::resolve_object_arg(scene& s, const nlohmann::json& j, std::size_t index) {
  if (j.is_null()) return nullptr;
  if (!j.is_string())
    throw operation_error("argument " + std::to_string(index + 1) + " must be an object path or null");
  const auto path = j.get<std::string>();
  game_object* o = s.find(path);
  if (!o) throw operation_error("argument " + std::to_string(index + 1) + ": no object at '" + path + "'");
  return o;
}

// The first match wins if a name was added twice. The pointer goes into types_, so a later add can
// invalidate it.
const component_type* component_registry::find(std::string_view name) const {
  for (const auto& t : types_)
    if (t.name == name) return &t;
  return nullptr;
}

void component_registry::invoke(const component_registry& reg, component& c,
                                 std::string_view operation, operation_args args) {
  const component_type* type = reg.find(c.type_name());
  if (!type) throw operation_error("component type '" + std::string(c.type_name()) + "' is not registered");
  const operation_info* op = type->find_operation(operation);
  if (!op)
    throw operation_error("'" + std::string(c.type_name()) + "' has no operation '" +
                          std::string(operation) + "'");
  // The argument count and types are checked inside this call, which throws operation_error as
  // well.
  op->invoke(c, args);
}

}  // namespace engine
