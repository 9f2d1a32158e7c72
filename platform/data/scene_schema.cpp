#include "platform/data/scene_schema.hpp"

#include "platform/data/json_field_writer.hpp"

namespace engine {
namespace {

using nlohmann::json;

json numbers(int n, std::string description) {
  return {{"type", "array"},
          {"items", {{"type", "number"}}},
          {"minItems", n},
          {"maxItems", n},
          {"description", std::move(description)}};
}

json layer_schema() {
  return {{"anyOf", json::array({{{"type", "string"}}, {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}})},
          {"description", "a layer name or index"}};
}

json reference_schema(const ref_type& type) {
  std::string what = "an object";
  if (type.kind == ref_kind::transform) what = "an object's transform";
  if (type.kind == ref_kind::component)
    what = type.component_name.empty() ? "a component" : "a " + std::string(type.component_name);
  return {{"anyOf", json::array({{{"type", "string"}, {"pattern", "^[#/]."}}, {{"type", "null"}}})},
          {"description", "a reference to " + what + ": \"#id\", \"/Path/From/Root\" or null"}};
}

// Writes the schema of each visited field into `props`; records go to `defs`.
class schema_visitor final : public field_visitor {
 public:
  schema_visitor(json& props, json& defs) : props_(props), defs_(defs) {}

  void visit(std::string_view n, bool&) override { put(n, {{"type", "boolean"}}); }
  void visit(std::string_view n, int&) override { put(n, {{"type", "integer"}}); }
  void visit(std::string_view n, float&) override { put(n, {{"type", "number"}}); }
  void visit(std::string_view n, std::string&) override { put(n, {{"type", "string"}}); }
  void visit(std::string_view n, vec2&) override { put(n, numbers(2, "[x, y]")); }
  void visit(std::string_view n, vec3&) override { put(n, numbers(3, "[x, y, z]")); }
  void visit(std::string_view n, quat&) override { put(n, numbers(3, "Euler angles [x, y, z] in degrees")); }
  void visit(std::string_view n, color&) override {
    put(n, {{"anyOf", json::array({{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
                                   {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}}})},
            {"description", "a colour \"#rrggbbaa\" or [r, g, b, a] in 0..1"}});
  }
  void visit(std::string_view n, layer_mask&) override {
    put(n, {{"anyOf", json::array({{{"type", "integer"}},
                                   {{"enum", {"Everything", "Nothing"}}},
                                   {{"type", "array"}, {"items", layer_schema()}}})},
            {"description", "a layer mask: a list of layer names, a bit mask, \"Everything\" or \"Nothing\""}});
  }
  void visit_enum(std::string_view n, int&, std::span<const std::string_view> names) override {
    json e = json::array();
    for (auto name : names) e.push_back(std::string(name));
    put(n, {{"enum", e}});
  }
  void visit_ref(std::string_view n, ref_base&, const ref_type& type) override { put(n, reference_schema(type)); }
  void visit_list(std::string_view n, list_access& l) override {
    json item = json::object();
    schema_visitor inner(item, defs_);
    l.visit_prototype(inner);
    put(n, {{"type", "array"}, {"items", item.contains("item") ? item["item"] : json::object()}});
  }
  void visit_record(std::string_view n, record_access& r) override {
    const std::string def = "record." + std::string(r.record_name());
    if (!defs_.contains(def)) {
      defs_[def] = json::object();  // marks it while its own fields are visited
      json fields = json::object();
      schema_visitor inner(fields, defs_);
      r.visit_fields(inner);
      defs_[def] = {{"type", "object"}, {"properties", fields}, {"additionalProperties", false}};
    }
    put(n, {{"$ref", "#/$defs/" + def}});
  }

 private:
  void put(std::string_view n, json s) { props_[std::string(n)] = std::move(s); }
  json& props_;
  json& defs_;
};

json object_schema() {
  json props = {
      {"name", {{"type", "string"}}},
      {"id", {{"type", "string"}, {"minLength", 1}}},
      {"tag", {{"type", "string"}}},
      {"layer", layer_schema()},
      {"active", {{"type", "boolean"}}},
      {"survives_reload", {{"type", "boolean"}}},
      {"position", numbers(3, "local position [x, y, z]")},
      {"rotation", numbers(3, "local Euler angles [x, y, z] in degrees")},
      {"scale", numbers(3, "local scale [x, y, z]")},
      {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
      {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
      {"template", {{"type", "string"}, {"description", "an inline template's id or a template file"}}},
      {"overrides", {{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/override"}}}}},
  };
  return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

}  // namespace

json scene_schema(const component_registry& registry) {
  json defs = json::object();
  json type_names = json::array();
  json dispatch = json::array();
  json override_props = {
      {"name", {{"type", "string"}}}, {"tag", {{"type", "string"}}}, {"layer", layer_schema()},
      {"active", {{"type", "boolean"}}}, {"survives_reload", {{"type", "boolean"}}},
      {"position", numbers(3, "[x, y, z]")}, {"rotation", numbers(3, "Euler angles [x, y, z]")},
      {"scale", numbers(3, "[x, y, z]")}};
  for (const auto& type : registry.types()) {
    type_names.push_back(type.name);
    json fields = json::object();
    std::unique_ptr<component> proto = type.create();
    schema_visitor visitor(fields, defs);
    proto->fields(visitor);
    const json defaults = write_fields(*proto);
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (defaults.contains(it.key())) it.value()["default"] = defaults[it.key()];
    json ops = json::array();
    for (const auto& op : type.operations) ops.push_back({{"name", op.name}, {"parameters", op.parameters}});
    defs["fields." + type.name] = {{"type", "object"}, {"properties", fields}, {"additionalProperties", false}};
    json with_type = fields;
    with_type["type"] = {{"const", type.name}};
    with_type["enabled"] = {{"type", "boolean"}};
    defs["component." + type.name] = {{"type", "object"},
                                      {"properties", with_type},
                                      {"additionalProperties", false},
                                      {"x-operations", ops}};
    dispatch.push_back({{"if", {{"properties", {{"type", {{"const", type.name}}}}}}},
                        {"then", {{"$ref", "#/$defs/component." + type.name}}}});
    override_props[type.name] = {{"$ref", "#/$defs/fields." + type.name}};
  }
  defs["component"] = {{"type", "object"},
                       {"required", {"type"}},
                       {"properties", {{"type", {{"enum", type_names}}}}},
                       {"allOf", dispatch}};
  defs["object"] = object_schema();
  defs["override"] = {{"type", "object"},
                      {"properties", override_props},
                      {"patternProperties", {{"^.+\\[[0-9]+\\]$", {{"type", "object"}}}}},
                      {"additionalProperties", false}};
  json templ = {{"allOf", json::array({{{"$ref", "#/$defs/object"}}, {{"required", {"id"}}}})}};
  return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
          {"title", "Trackshot scene file"},
          {"type", "object"},
          {"properties",
           {{"layers",
             {{"type", "object"},
              {"patternProperties", {{"^([0-9]|[12][0-9]|3[01])$", {{"type", "string"}, {"minLength", 1}}}}},
              {"additionalProperties", false}}},
            {"templates", {{"type", "array"}, {"items", templ}}},
            {"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
          {"additionalProperties", false},
          {"$defs", defs}};
}

}  // namespace engine
