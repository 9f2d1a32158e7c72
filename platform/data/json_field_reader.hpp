#pragma once
// Reads a component's fields (component::fields) from the values a scene file gives them.
// Keys that no field takes are reported; references are handed to a sink, which binds them
// later (scene loading: once every object exists) or at once (the automation script).

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/data/source_json.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/layers.hpp"

namespace engine {

struct id_scope;

// A value from a scene file, the file it came from, and where "#id" in it looks first (a
// value written inside a template names the ids of the template's copy).
struct field_value {
  source_node node;
  const std::string* file = nullptr;
  const id_scope* scope = nullptr;
  [[nodiscard]] field_value member(std::string_view key) const { return {node.member(key), file, scope}; }
  [[nodiscard]] field_value item(std::size_t i) const { return {node.item(i), file, scope}; }
};
using field_map = std::map<std::string, field_value, std::less<>>;

// The members of a JSON object as a field map.
[[nodiscard]] field_map members_of(const field_value& object);

class reference_sink {
 public:
  virtual ~reference_sink() = default;
  // `value` is a string starting with '#' or '/' (checked); `field` names it for messages.
  virtual void reference(ref_base& ref, const ref_type& type, const field_value& value,
                         const std::string& field) = 0;
};

// The file and line come with `at`; `field` is "Type.Field" (".Sub", "[i]" for nested values).
using field_error_sink =
    std::function<void(const field_value& at, const std::string& field, const std::string& message)>;

class json_field_reader final : public field_visitor {
 public:
  // `prefix` names the component type; a list reader names its elements by index. Layer names
  // are the scene's (`layers`).
  json_field_reader(const field_map& values, std::string prefix, const field_error_sink& errors,
                    reference_sink& refs, const layer_names& layers, bool list = false);

  // Reports every value that no field took as an unknown field.
  void report_unknown();

  void visit(std::string_view name, bool& v) override { scalar(name, v); }
  void visit(std::string_view name, int& v) override { scalar(name, v); }
  void visit(std::string_view name, float& v) override { scalar(name, v); }
  void visit(std::string_view name, std::string& v) override { scalar(name, v); }
  void visit(std::string_view name, vec2& v) override { scalar(name, v); }
  void visit(std::string_view name, vec3& v) override { scalar(name, v); }
  void visit(std::string_view name, quat& v) override { scalar(name, v); }
  void visit(std::string_view name, color& v) override { scalar(name, v); }
  void visit(std::string_view name, layer_mask& v) override { scalar(name, v); }
  void visit_enum(std::string_view name, int& v, std::span<const std::string_view> names) override;
  void visit_ref(std::string_view name, ref_base& r, const ref_type& type) override;
  void visit_list(std::string_view name, list_access& l) override;
  void visit_record(std::string_view name, record_access& r) override;

 private:
  const field_value* take(std::string_view name);
  [[nodiscard]] std::string label(std::string_view name) const;
  template <class T>
  void scalar(std::string_view name, T& v);
  void fail(const field_value& at, std::string_view name, const std::string& message) const;

  const field_map& values_;
  std::string prefix_;
  const field_error_sink& errors_;
  reference_sink& refs_;
  const layer_names& layers_;
  bool list_;
  std::set<std::string, std::less<>> taken_;
  std::vector<std::string> known_;  // every field the component lists, for messages
};

}  // namespace engine
