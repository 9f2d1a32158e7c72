/*
 * Turns a stored binding into a registry call and reports failures as text. invoke_bindings hands
 * each entry of a list to invoke, which resolves the target, finds the component by name, parses
 * the arguments and passes them to component_registry::invoke. A failed lookup or parse comes back
 * as false with a message that starts with describe(); invoke_bindings logs it and goes on.
 */
#include "platform/ui/ui_binding.hpp"

#include <nlohmann/json.hpp>

#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/game_object.hpp"

namespace engine {

namespace {

// The JSON text of a binding as the argument list of the call.
bool parse_arguments(const std::string& text, std::vector<nlohmann::json>& out, std::string* error) {
  out.clear();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;
  // With exceptions turned off, malformed text yields a discarded value, tested below, instead of
  // a throw.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "arguments are not valid JSON: " + text;
    return false;
  }
  // An array is spread into separate arguments: [1, 2] gives two, so a single argument that is
  // itself an array must be written [[1, 2]].
  if (j.is_array())
    for (auto& a : j) out.push_back(std::move(a));
  else
    out.push_back(std::move(j));
  return true;
}

}  // namespace

void ui_binding::fields(field_visitor& v) {
  field(v, "target", target);
  field(v, "component", component);
  field(v, "operation", operation);
  field(v, "arguments", arguments);
}

std::string ui_binding::describe() const {
  std::string s = component + "." + operation + " on ";
  if (game_object* o = target.get())
    s += o->path();
  else
    s += target.is_set() ? "a destroyed object" : "no object";
  return s;
}

bool ui_binding::invoke(const component_registry* registry, std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error) *error = describe() + ": " + why;
    return false;
  };
  if (!registry)
    return fail("no component registry is set (the scene's services name none and "
                "ui_system::set_registry was not called)");
  game_object* obj = target.get();
  if (!obj) return fail(target.is_set() ? "the target object was destroyed" : "the binding has no target object");
  engine::component* c = obj->find_component(component);
  if (!c) return fail("the object has no '" + component + "' component");
  std::vector<nlohmann::json> args;
  std::string parse_error;
  if (!parse_arguments(arguments, args, &parse_error)) return fail(parse_error);
  // A missing_reference is recorded and still falls through to return true, so invoke_bindings
  // does not count it as a failed binding; other standard exceptions become the error text.
  try {
    component_registry::invoke(*registry, *c, operation, args);
  } catch (const missing_reference& e) {
    // The operation itself met a missing reference: it ends there, as any callback would.
    missing_references::record(e.what());
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  return true;
}

bool invoke_bindings(const std::vector<ui_binding>& bindings, const component_registry* registry,
                     std::string_view event_name, std::string* error) {
  bool all_ok = true;
  std::string joined;
  // A copy: an operation may change the list it was called from.
  const std::vector<ui_binding> calls = bindings;
  for (const ui_binding& b : calls) {
    std::string why;
    if (b.invoke(registry, &why)) continue;
    all_ok = false;
    log::error(std::string(event_name) + " binding failed: " + why);
    if (!joined.empty()) joined += "; ";
    joined += why;
  }
  // *error is written only after a failure, so on success the caller's string keeps its old
  // contents.
  if (error && !all_ok) *error = joined;
  return all_ok;
}

}  // namespace engine
