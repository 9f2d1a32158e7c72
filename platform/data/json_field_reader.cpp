/*
 * Walks the fields a component lists and fills each from the JSON value of the same name. Every
 * visit first goes through take, which notes the name as known and the key as used; comparing the
 * two afterwards is how unknown keys are found, so report_unknown has to come after the visits.
 * Lists and records are read by a nested reader over their own map, with a longer label and the
 * same error and reference sinks. A bad value is reported and reading goes on with the next field.
 */
#include "platform/data/json_field_reader.hpp"

#include "platform/data/field_values.hpp"

namespace engine {

// A null node or anything but an object gives an empty map, not an error.
field_map members_of(const field_value& object) {
  field_map out;
  if (!object.node || !object.node.json().is_object()) return out;
  for (auto it = object.node.json().begin(); it != object.node.json().end(); ++it)
    out.emplace(it.key(), object.member(it.key()));
  return out;
}

namespace {
// Elements are keyed by their index as text. The map sorts "10" before "2", which does no harm
// because elements are fetched by key.
field_map items_of(const field_value& array) {
  field_map out;
  for (std::size_t i = 0; i < array.node.json().size(); ++i) out.emplace(std::to_string(i), array.item(i));
  return out;
}
}  // namespace

// All but the prefix and the list flag are kept as references, so the map, the sinks and the layer
// names must outlive the reader. A lambda passed directly as errors would be converted to a
// temporary that ends with the constructor call's statement.
json_field_reader::json_field_reader(const field_map& values, std::string prefix,
                                     const field_error_sink& errors, reference_sink& refs,
                                     const layer_names& layers, bool list)
    : values_(values), prefix_(std::move(prefix)), errors_(errors), refs_(refs), layers_(layers), list_(list) {}

const field_value* json_field_reader::take(std::string_view name) {
  // Noted even when the file has no such key, so that the hint for an unknown field can offer it.
  known_.emplace_back(name);
  auto it = values_.find(name);
  if (it == values_.end()) return nullptr;
  // Marked as used before its type is checked, so a bad value is reported once and not again as an
  // unknown field.
  taken_.emplace(name);
  return &it->second;
}

std::string json_field_reader::label(std::string_view name) const {
  // With prefix "Mover.points", element 2 is labelled "Mover.points[2]"; outside a list, "Mover"
  // and "speed" give "Mover.speed".
  if (list_) return prefix_ + "[" + std::string(name) + "]";
  return prefix_.empty() ? std::string(name) : prefix_ + "." + std::string(name);
}

void json_field_reader::fail(const field_value& at, std::string_view name,
                             const std::string& message) const {
  errors_(at, label(name), message);
}

template <class T>
void json_field_reader::scalar(std::string_view name, T& v) {
  const field_value* f = take(name);
  if (!f) return;
  // Parsed into a copy, so a field with a bad value keeps what it had before.
  T parsed = v;
  std::string err;
  if constexpr (std::is_same_v<T, layer_mask>) {
    err = field_values::read(f->node.json(), parsed, layers_);
  } else {
    err = field_values::read(f->node.json(), parsed);
  }
  if (!err.empty()) {
    fail(*f, name, err);
    return;
  }
  v = parsed;
}

void json_field_reader::visit_enum(std::string_view name, int& v,
                                   std::span<const std::string_view> names) {
  const field_value* f = take(name);
  if (!f) return;
  if (auto err = field_values::read_enum(f->node.json(), v, names); !err.empty()) fail(*f, name, err);
}

void json_field_reader::visit_ref(std::string_view name, ref_base& r, const ref_type& type) {
  const field_value* f = take(name);
  if (!f) return;
  const auto& j = f->node.json();
  if (j.is_null()) {
    r.reset();
    return;
  }
  // At least one character must follow the '#' or '/', so "/" alone is refused.
  if (!j.is_string() || j.get_ref<const std::string&>().size() < 2 ||
      (j.get_ref<const std::string&>()[0] != '#' && j.get_ref<const std::string&>()[0] != '/')) {
    fail(*f, name, "expected a reference \"#id\", \"/Path/From/Root\" or null, got " +
                       field_values::describe(j));
    return;
  }
  // In a nested reader *f belongs to a map local to visit_list or visit_record and is gone once
  // that returns. A sink that binds later has to copy the value, not keep its address.
  refs_.reference(r, type, *f, label(name));
}

void json_field_reader::visit_list(std::string_view name, list_access& l) {
  const field_value* f = take(name);
  if (!f) return;
  if (!f->node.json().is_array()) {
    fail(*f, name, "expected a list [...], got " + field_values::describe(f->node.json()));
    return;
  }
  const field_map items = items_of(*f);
  // The list gets its final length before any element is visited, so growing it cannot move
  // elements whose references were already given to the sink.
  l.resize(items.size());
  json_field_reader inner(items, label(name), errors_, refs_, layers_, true);
  for (std::size_t i = 0; i < items.size(); ++i) l.visit_element(inner, i);
}

void json_field_reader::visit_record(std::string_view name, record_access& r) {
  const field_value* f = take(name);
  if (!f) return;
  if (!f->node.json().is_object()) {
    fail(*f, name, "expected a " + std::string(r.record_name()) + " record {...}, got " +
                       field_values::describe(f->node.json()));
    return;
  }
  const field_map members = members_of(*f);
  json_field_reader inner(members, label(name), errors_, refs_, layers_);
  r.visit_fields(inner);
  // Nested records check for unknown keys themselves, after their fields were visited. For the
  // outermost reader this call is left to its owner.
  inner.report_unknown();
}

void json_field_reader::report_unknown() {
  std::string fields;
  // At most 16 names are shown, in the order the fields were visited.
  for (std::size_t i = 0; i < known_.size() && i < 16; ++i) fields += (i ? ", " : "") + known_[i];
  if (known_.size() > 16) fields += ", ...";
  const std::string owner = prefix_.empty() ? std::string("it") : prefix_;
  const std::string hint = known_.empty() ? " (" + owner + " has no fields)"
                                          : " (" + owner + " has " + fields + ")";
  for (const auto& [key, value] : values_)
    if (!taken_.contains(key)) fail(value, key, "unknown field '" + key + "'" + hint);
}

}  // namespace engine
