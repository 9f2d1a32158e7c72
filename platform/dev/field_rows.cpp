/*
 * Makes display rows from a component's fields and builds the script lines that edit them.
 * refresh_field_rows() hands a row_collector to the component's fields(), and each visit takes the
 * next row in order. A row that already stands for the field is reused; any other is cleared and
 * renamed. Rotations, colours, layer masks and lists carry a stamp, so their values are remade
 * only when it differs. The line builders join a quoted object path, a component label and a JSON
 * value into one command.
 */
#include "platform/dev/field_rows.hpp"

#include <charconv>
#include <cstring>

#include "platform/app/state_hash.hpp"
#include "platform/data/field_values.hpp"
#include "platform/data/json_field_writer.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

namespace {

using nlohmann::json;

// An FNV-1a hash of the value's raw bytes, used as a stamp. It compares bit patterns, so 0.0 and
// -0.0 count as different.
template <class T>
std::uint64_t bits_of(const T& v) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  unsigned char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  for (unsigned char c : b) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// The slot becomes a JSON string holding `text`, in the string it already holds when it has one.
void put_text(json& slot, std::string_view text) {
  if (!slot.is_string()) slot = std::string();
  // assign() reuses the capacity the string already has.
  slot.get_ref<std::string&>().assign(text);
}

void put_numbers(json& slot, std::initializer_list<float> numbers) {
  // The array is rebuilt only when its shape is wrong; after that its elements are overwritten in
  // place, without a new allocation for the array.
  if (!slot.is_array() || slot.size() != numbers.size()) {
    slot = json::array();
    for (std::size_t i = 0; i < numbers.size(); ++i) slot.push_back(0);
  }
  std::size_t i = 0;
  for (float f : numbers) slot[i++] = field_values::write(f);
}

// A reference may point at an object, its transform or one of its components; each leads to the
// object. dynamic_cast of a null pointer gives null, so an unset reference ends at the last
// return.
game_object* object_of(handle_target* t) {
  if (auto* g = dynamic_cast<game_object*>(t)) return g;
  if (auto* tr = dynamic_cast<transform*>(t)) return &tr->object();
  if (auto* c = dynamic_cast<component*>(t)) return &c->object();
  return nullptr;
}

// Fills `rows` from the component's fields, the n-th field into the n-th row. A row that
// already stands for the same field keeps its name, choices and buffers.
class row_collector final : public field_visitor {
 public:
  // `record` is the row of the record whose members these are, or none.
  row_collector(std::vector<field_row>& rows, std::size_t& next, const layer_names& layers, int depth,
                std::size_t record = none)
      : rows_(rows), next_(next), layers_(layers), depth_(depth), record_(record) {}

  [[nodiscard]] bool writes() const override { return false; }

  void visit(std::string_view name, bool& v) override { row(name, field_kind::boolean).value = v; }
  void visit(std::string_view name, int& v) override { row(name, field_kind::integer).value = v; }
  void visit(std::string_view name, float& v) override {
    row(name, field_kind::number).value = field_values::write(v);
  }
  void visit(std::string_view name, std::string& v) override { put_text(row(name, field_kind::text).value, v); }
  void visit(std::string_view name, vec2& v) override { put_numbers(row(name, field_kind::vector2).value, {v.x, v.y}); }
  void visit(std::string_view name, vec3& v) override {
    put_numbers(row(name, field_kind::vector3).value, {v.x, v.y, v.z});
  }
  void visit(std::string_view name, quat& v) override {
    field_row& r = row(name, field_kind::rotation);
    if (changed(r, bits_of(v))) r.value = field_values::write(v);
  }
  void visit(std::string_view name, color& v) override {
    field_row& r = row(name, field_kind::colour);
    if (changed(r, bits_of(v))) r.value = field_values::write(v);
  }
  void visit(std::string_view name, layer_mask& v) override {
    field_row& r = row(name, field_kind::layers);
    // The mask's bits serve as the stamp directly, with no hash. The JSON text is made along with
    // the value and kept for as long as the value is.
    if (!changed(r, v.bits)) return;
    r.value = field_values::write(v, layers_);
    r.text = r.value.dump();
  }
  void visit_enum(std::string_view name, int& v, std::span<const std::string_view> names) override {
    field_row& r = row(name, field_kind::choice);
    if (r.choices.size() != names.size()) r.choices.assign(names.begin(), names.end());
    // A value outside the names is shown as its number: 5 with three names gives 5. Once it is
    // back in range, put_text() turns the slot into a string again.
    if (v >= 0 && std::size_t(v) < names.size()) {
      put_text(r.value, names[std::size_t(v)]);
    } else {
      r.value = v;
    }
  }
  void visit_ref(std::string_view name, ref_base& ref, const ref_type&) override {
    field_row& r = row(name, field_kind::reference);
    // The target is looked up on every pass, with no stamp, because both the object and its id or
    // path can change.
    r.target = object_of(ref.target());
    if (!r.target) {
      r.value = nullptr;
    } else if (!r.target->id().empty()) {
      put_text(r.value, "#");
      r.value.get_ref<std::string&>().append(r.target->id());
    } else {
      // Empties the string but keeps its buffer, since append_path() adds to what is there.
      put_text(r.value, "");
      r.target->append_path(r.value.get_ref<std::string&>());
    }
  }
  void visit_list(std::string_view name, list_access& l) override {
    field_row& r = row(name, field_kind::list);
    // The hash is taken first, so an unchanged list is not written out again.
    if (!changed(r, list_hash(l))) return;
    json items = json::array();
    json_field_writer writer(items, layers_, true);
    for (std::size_t i = 0; i < l.size(); ++i) l.visit_element(writer, i);
    r.value = std::move(items);
    r.text = r.value.dump();
  }
  void visit_record(std::string_view name, record_access& rec) override {
    field_row& r = row(name, field_kind::record);
    if (!r.value.is_object()) r.value = json::object();
    // The nested collector shares the rows and the counter, so members land right after their
    // heading: a heading in row 3 has its members from row 4 on. The heading is passed by index
    // because adding rows can move them, and `r` must not be used after the visit.
    row_collector members(rows_, next_, layers_, depth_ + 1, next_ - 1);
    rec.visit_fields(members);
  }

 private:
  // The next row, made over for this field unless it already stands for it.
  field_row& row(std::string_view name, field_kind kind) {
    // Cleared on each call, so that only a row made over in this call counts as fresh.
    fresh_ = nullptr;
    // Growing the vector may move the rows, so a reference from an earlier call does not survive
    // this one. The record's name is read only after this, for the same reason.
    if (next_ == rows_.size()) rows_.emplace_back();
    field_row& r = rows_[next_++];
    // A record's member is named "Record.Member".
    const std::string_view record = record_ == none ? std::string_view() : std::string_view(rows_[record_].name);
    const std::size_t dot = record.empty() ? 0 : 1;
    const std::string_view now(r.name);
    // Compares without building the joined name. For record "Health" and member "Value" the length
    // must be 6 + 1 + 5 = 12, the start "Health" and the label "Value".
    if (r.kind == kind && r.depth == depth_ && r.label == name && now.size() == record.size() + dot + name.size() &&
        now.starts_with(record))
      return r;
    r.name.assign(record);
    if (dot) r.name += '.';
    r.name.append(name);
    r.label.assign(name);
    r.depth = depth_;
    r.kind = kind;
    r.value = nullptr;
    r.choices.clear();
    r.text.clear();
    r.target = nullptr;
    r.stamp = 0;
    fresh_ = &r;
    return r;
  }
  // True when the row is new or `stamp` differs from what it was made from.
  bool changed(field_row& r, std::uint64_t stamp) {
    // The fresh check is needed because a cleared stamp is 0, which is also the stamp of an empty
    // layer mask; without it a new row for such a mask would keep a null value.
    const bool remake = fresh_ == &r || r.stamp != stamp;
    r.stamp = stamp;
    return remake;
  }

  std::vector<field_row>& rows_;
  // A reference, so the numbering runs on through nested records and back out.
  std::size_t& next_;
  const layer_names& layers_;
  int depth_;
  std::size_t record_;
  field_row* fresh_ = nullptr;
  static constexpr std::size_t none = std::size_t(-1);
};

void append_number(std::string& out, int n) {
  // A 32-bit int takes at most 11 characters with its sign. to_chars writes no terminator, so the
  // end comes from `r.ptr`.
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

std::string quoted_path(const game_object& o) { return json(o.path()).dump(); }

}  // namespace

std::vector<field_row> field_rows(component& c, const layer_names& layers) {
  std::vector<field_row> rows;
  refresh_field_rows(c, layers, rows);
  return rows;
}

void refresh_field_rows(component& c, const layer_names& layers, std::vector<field_row>& rows) {
  std::size_t next = 0;
  row_collector collector(rows, next, layers, 0);
  c.fields(collector);
  // Only now is the number of fields known; rows left from a longer earlier list are dropped.
  rows.resize(next);
}

void append_component_label(std::string& out, const component& c) {
  int index = 0;
  for (const auto& other : c.object().components()) {
    if (other.get() == &c) break;
    // Counts earlier components of the same type, leaving out those about to be destroyed. The
    // second of two gets "[1]", but no index once the first is pending destruction.
    if (other->type_name() == c.type_name() && !other->destroy_pending()) ++index;
  }
  out += c.type_name();
  if (index > 0) {
    out += '[';
    append_number(out, index);
    out += ']';
  }
}

std::string component_label(const component& c) {
  std::string label;
  append_component_label(label, c);
  return label;
}

// For example: set "/Car" Motor[1].Speed 2. A record's member is passed with its full row name,
// such as "Health.Value".
std::string set_field_line(const component& c, std::string_view field, const json& value) {
  return "set " + quoted_path(c.object()) + " " + component_label(c) + "." + std::string(field) + " " + value.dump();
}

std::string enable_line(const component& c, bool on) { return set_field_line(c, "enabled", on); }

std::string active_line(const game_object& o, bool on) {
  return "active " + quoted_path(o) + (on ? " true" : " false");
}

std::string transform_line(const game_object& o, std::string_view part, const json& xyz) {
  // The vector is dumped without spaces, as in [0,1.5,0].
  return "transform " + quoted_path(o) + " " + std::string(part) + " " + xyz.dump();
}

}  // namespace engine
