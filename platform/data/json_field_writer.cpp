/*
 * Lets a component show its own fields to a visitor that collects each value as JSON in a caller's
 * variable. A nested list or record gets a second writer over a local JSON value, which is moved
 * into the outer one once it is full. The two entry points at the end run the visitor over the
 * stored fields, and over the live ones laid on top.
 */
#include "platform/data/json_field_writer.hpp"

#include "platform/data/field_values.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"

namespace engine {

nlohmann::json reference_text(handle_target* target) {
  // A null target fails each of the casts, so `o` stays null and the result is JSON null. An
  // object with the id "door" gives "#door"; one with an empty id gives its path.
  const game_object* o = nullptr;
  if (auto* g = dynamic_cast<game_object*>(target)) {
    o = g;
  } else if (auto* t = dynamic_cast<transform*>(target)) {
    o = &t->object();
  } else if (auto* c = dynamic_cast<component*>(target)) {
    o = &c->object();
  }
  if (!o) return nullptr;
  if (!o->id().empty()) return "#" + o->id();
  return o->path();
}

json_field_writer::json_field_writer(nlohmann::json& out, const layer_names& layers, bool list)
    : out_(out), layers_(layers), list_(list) {
  out_ = list ? nlohmann::json::array() : nlohmann::json::object();
}

// A list's elements are appended in visiting order and their name is dropped; a record's fields
// are stored under their name.
void json_field_writer::put(std::string_view name, nlohmann::json v) {
  if (list_) {
    out_.push_back(std::move(v));
  } else {
    out_[std::string(name)] = std::move(v);
  }
}

void json_field_writer::visit(std::string_view name, bool& v) { put(name, v); }
void json_field_writer::visit(std::string_view name, int& v) { put(name, v); }
void json_field_writer::visit(std::string_view name, float& v) { put(name, field_values::write(v)); }
void json_field_writer::visit(std::string_view name, std::string& v) { put(name, v); }
void json_field_writer::visit(std::string_view name, vec2& v) { put(name, field_values::write(v)); }
void json_field_writer::visit(std::string_view name, vec3& v) { put(name, field_values::write(v)); }
void json_field_writer::visit(std::string_view name, quat& v) { put(name, field_values::write(v)); }
void json_field_writer::visit(std::string_view name, color& v) { put(name, field_values::write(v)); }
void json_field_writer::visit(std::string_view name, layer_mask& v) {
  put(name, field_values::write(v, layers_));
}

void json_field_writer::visit_enum(std::string_view name, int& v,
                                   std::span<const std::string_view> names) {
  if (v >= 0 && std::size_t(v) < names.size()) {
    put(name, std::string(names[std::size_t(v)]));
  } else {
    // An index outside `names` is written as the plain number, so the value is not lost.
    put(name, v);
  }
}

void json_field_writer::visit_ref(std::string_view name, ref_base& r, const ref_type&) {
  put(name, reference_text(r.target()));
}

void json_field_writer::visit_list(std::string_view name, list_access& l) {
  nlohmann::json items;
  // The inner writer turns `items` into an array at once, so an empty list is written as [] and
  // not as null.
  json_field_writer inner(items, layers_, true);
  for (std::size_t i = 0; i < l.size(); ++i) l.visit_element(inner, i);
  put(name, std::move(items));
}

void json_field_writer::visit_record(std::string_view name, record_access& r) {
  nlohmann::json fields;
  json_field_writer inner(fields, layers_);
  r.visit_fields(inner);
  put(name, std::move(fields));
}

nlohmann::json write_fields(component& c, const layer_names& layers) {
  nlohmann::json out;
  json_field_writer w(out, layers);
  c.fields(w);
  return out;
}

nlohmann::json write_live_fields(component& c, const layer_names& layers) {
  nlohmann::json out = write_fields(c, layers);
  nlohmann::json live = nlohmann::json::object();
  json_field_writer w(live, layers);
  c.live_fields(w);
  // A live value replaces the whole stored value of the same key; nested objects are not merged.
  for (auto it = live.begin(); it != live.end(); ++it) out[it.key()] = it.value();
  return out;
}

}  // namespace engine
