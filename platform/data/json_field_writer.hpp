#pragma once
// Writes a component's fields (component::fields) as the JSON a scene file would hold: the
// automation script's `get`, the objects carried over a reload, and the schema's defaults.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/scene/fields.hpp"
#include "platform/scene/layers.hpp"

namespace engine {

// "#id" when the target's object has an id, else its path; null when the handle is null.
[[nodiscard]] nlohmann::json reference_text(handle_target* target);

class json_field_writer final : public field_visitor {
 public:
  // `out` becomes an object of the visited fields (an array for a list's elements).
  // Layer masks are written with `layers`' names.
  explicit json_field_writer(nlohmann::json& out, const layer_names& layers = layer_names::engine(),
                             bool list = false);

  void visit(std::string_view name, bool& v) override;
  void visit(std::string_view name, int& v) override;
  void visit(std::string_view name, float& v) override;
  void visit(std::string_view name, std::string& v) override;
  void visit(std::string_view name, vec2& v) override;
  void visit(std::string_view name, vec3& v) override;
  void visit(std::string_view name, quat& v) override;
  void visit(std::string_view name, color& v) override;
  void visit(std::string_view name, layer_mask& v) override;
  void visit_enum(std::string_view name, int& v, std::span<const std::string_view> names) override;
  void visit_ref(std::string_view name, ref_base& r, const ref_type& type) override;
  void visit_list(std::string_view name, list_access& l) override;
  void visit_record(std::string_view name, record_access& r) override;

 private:
  void put(std::string_view name, nlohmann::json v);
  nlohmann::json& out_;
  const layer_names& layers_;
  bool list_;
};

// Every field of a component, as an object, with layer names from `layers` (the component's
// scene's; the engine's own for a component in no scene).
[[nodiscard]] nlohmann::json write_fields(component& c, const layer_names& layers = layer_names::engine());
// The component's fields with its live values (component::live_fields) laid over them.
[[nodiscard]] nlohmann::json write_live_fields(component& c, const layer_names& layers);

}  // namespace engine
