#include "platform/dev/field_rows.hpp"

#include "platform/data/field_values.hpp"
#include "platform/data/json_field_writer.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"

namespace engine {

namespace {

using nlohmann::json;

class row_collector final : public field_visitor {
 public:
  row_collector(std::vector<field_row>& rows, const layer_names& layers, std::string prefix, int depth)
      : rows_(rows), layers_(layers), prefix_(std::move(prefix)), depth_(depth) {}

  void visit(std::string_view name, bool& v) override { add(name, field_kind::boolean, v); }
  void visit(std::string_view name, int& v) override { add(name, field_kind::integer, v); }
  void visit(std::string_view name, float& v) override { add(name, field_kind::number, field_values::write(v)); }
  void visit(std::string_view name, std::string& v) override { add(name, field_kind::text, v); }
  void visit(std::string_view name, vec2& v) override { add(name, field_kind::vector2, field_values::write(v)); }
  void visit(std::string_view name, vec3& v) override { add(name, field_kind::vector3, field_values::write(v)); }
  void visit(std::string_view name, quat& v) override { add(name, field_kind::rotation, field_values::write(v)); }
  void visit(std::string_view name, color& v) override { add(name, field_kind::colour, field_values::write(v)); }
  void visit(std::string_view name, layer_mask& v) override {
    add(name, field_kind::layers, field_values::write(v, layers_));
  }
  void visit_enum(std::string_view name, int& v, std::span<const std::string_view> names) override {
    field_row& r = add(name, field_kind::choice,
                       v >= 0 && std::size_t(v) < names.size() ? json(std::string(names[std::size_t(v)])) : json(v));
    for (std::string_view n : names) r.choices.emplace_back(n);
  }
  void visit_ref(std::string_view name, ref_base& r, const ref_type&) override {
    add(name, field_kind::reference, reference_text(r.target()));
  }
  void visit_list(std::string_view name, list_access& l) override {
    json items = json::array();
    json_field_writer writer(items, layers_, true);
    for (std::size_t i = 0; i < l.size(); ++i) l.visit_element(writer, i);
    add(name, field_kind::list, std::move(items));
  }
  void visit_record(std::string_view name, record_access& r) override {
    add(name, field_kind::record, json::object());
    row_collector members(rows_, layers_, prefix_ + std::string(name) + ".", depth_ + 1);
    r.visit_fields(members);
  }

 private:
  field_row& add(std::string_view name, field_kind kind, json value) {
    field_row r;
    r.name = prefix_ + std::string(name);
    r.label = std::string(name);
    r.depth = depth_;
    r.kind = kind;
    r.value = std::move(value);
    rows_.push_back(std::move(r));
    return rows_.back();
  }

  std::vector<field_row>& rows_;
  const layer_names& layers_;
  std::string prefix_;
  int depth_;
};

std::string quoted_path(const game_object& o) { return json(o.path()).dump(); }

}  // namespace

std::vector<field_row> field_rows(component& c, const layer_names& layers) {
  std::vector<field_row> rows;
  row_collector collector(rows, layers, "", 0);
  c.fields(collector);
  return rows;
}

std::string component_label(const component& c) {
  int index = 0;
  for (const auto& other : c.object().components()) {
    if (other.get() == &c) break;
    if (other->type_name() == c.type_name() && !other->destroy_pending()) ++index;
  }
  std::string label(c.type_name());
  if (index > 0) label += "[" + std::to_string(index) + "]";
  return label;
}

std::string set_field_line(const component& c, std::string_view field, const json& value) {
  return "set " + quoted_path(c.object()) + " " + component_label(c) + "." + std::string(field) + " " + value.dump();
}

std::string enable_line(const component& c, bool on) { return set_field_line(c, "enabled", on); }

std::string active_line(const game_object& o, bool on) {
  return "active " + quoted_path(o) + (on ? " true" : " false");
}

std::string transform_line(const game_object& o, std::string_view part, const json& xyz) {
  return "transform " + quoted_path(o) + " " + std::string(part) + " " + xyz.dump();
}

}  // namespace engine
