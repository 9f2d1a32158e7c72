#pragma once
// A call bound in scene data to a UI event: "object : Component.operation(arguments)". The
// operation is one the component type registered (component_registry, operations<T>).

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/fields.hpp"
#include "platform/scene/handle.hpp"

namespace engine {

class game_object;
class component_registry;

struct ui_binding {
  static constexpr std::string_view record_name = "UIBinding";

  Ref<game_object> target;
  std::string component;  // registered type name, e.g. "GameManager"
  std::string operation;  // registered operation name, e.g. "play"
  // JSON text: an array of the arguments, or one value for a single argument; empty for none.
  std::string arguments;

  void fields(field_visitor& v);

  // Calls the operation through the registry. False with *error naming the binding and the
  // cause (no registry, target gone, no such component or operation, bad arguments, or the
  // operation itself failed).
  bool invoke(const component_registry* registry, std::string* error) const;
  // "Component.operation on /path/of/target", for messages.
  [[nodiscard]] std::string describe() const;
};

// Runs every binding in order; a failing one does not stop the rest. Failures are written to
// the log as errors and, joined by "; ", to *error. True when all succeeded.
bool invoke_bindings(const std::vector<ui_binding>& bindings, const component_registry* registry,
                     std::string_view event_name, std::string* error);

}  // namespace engine
