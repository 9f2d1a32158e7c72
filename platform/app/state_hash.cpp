/*
 * Walks a scene's objects and folds each one into a 64-bit number, then folds those numbers, with
 * the objects' paths, into one for the whole scene. A component hands its fields to field_hasher,
 * which writes them into the same running hash as the object's name and transform. Everything
 * depends on order, so adding, dropping or reordering a hashed value changes the results and stops
 * them matching hashes already stored in recordings.
 */
#include "platform/app/state_hash.hpp"

#include <cstring>
#include <map>

#include "platform/scene/component.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

namespace {

// FNV-1a, 64 bits: the same on every platform and compiler, so a recording made on one machine
// checks on another.
class hasher {
 public:
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
  }
  // The extra byte marks where the text ends, so "ab" then "c" feeds different bytes from "a" then
  // "bc".
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    bytes("", 1);
  }
  // Hashes the raw bytes of v, so T must have no padding, whose contents could differ between
  // equal values.
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
  // -0 and 0 are one value.
  void number(float f) { value(f == 0 ? 0.0f : f); }
  [[nodiscard]] std::uint64_t result() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

class field_hasher final : public field_visitor {
 public:
  explicit field_hasher(hasher& h) : h_(h) {}
  void visit(std::string_view n, bool& v) override { named(n).value(v); }
  void visit(std::string_view n, int& v) override { named(n).value(v); }
  void visit(std::string_view n, float& v) override { named(n).number(v); }
  void visit(std::string_view n, std::string& v) override { named(n).text(v); }
  void visit(std::string_view n, vec2& v) override { numbers(n, &v.x, 2); }
  void visit(std::string_view n, vec3& v) override { numbers(n, &v.x, 3); }
  // Copied out first so that the order is w, x, y, z whatever the member layout, as in
  // hash_object.
  void visit(std::string_view n, quat& v) override {
    float q[4] = {v.w, v.x, v.y, v.z};
    numbers(n, q, 4);
  }
  void visit(std::string_view n, color& v) override { numbers(n, &v.r, 4); }
  void visit(std::string_view n, layer_mask& v) override { named(n).value(v.bits); }
  void visit_enum(std::string_view n, int& v, std::span<const std::string_view>) override { named(n).value(v); }
  // A reference counts by what it points at, not by its handle, which differs between runs.
  void visit_ref(std::string_view n, ref_base& r, const ref_type&) override {
    const handle_target* t = r.target();
    // 0 is an unset reference, 1 one with a target, 2 one that is set but finds no target. A null
    // target fails all the casts below, so no name follows.
    named(n).value(static_cast<std::uint8_t>(!r.is_set() ? 0 : t ? 1 : 2));
    if (auto* o = dynamic_cast<const game_object*>(t)) h_.text(o->name());
    if (auto* c = dynamic_cast<const component*>(t)) h_.text(c->object().name());
    if (auto* tr = dynamic_cast<const transform*>(t)) h_.text(tr->object().name());
  }
  // The size goes in first, so elements moving from one list to the next change the hash.
  void visit_list(std::string_view n, list_access& l) override {
    named(n).value(static_cast<std::uint64_t>(l.size()));
    for (std::size_t i = 0; i < l.size(); ++i) l.visit_element(*this, i);
  }
  void visit_record(std::string_view n, record_access& r) override {
    named(n);
    r.visit_fields(*this);
  }

 private:
  hasher& named(std::string_view n) {
    h_.text(n);
    return h_;
  }
  void numbers(std::string_view n, const float* f, int count) {
    named(n);
    for (int i = 0; i < count; ++i) h_.number(f[i]);
  }
  hasher& h_;
};

// Takes a mutable object because fields() hands out mutable references; the visitor only reads
// them.
std::uint64_t hash_object(game_object& o) {
  hasher h;
  h.text(o.name());
  h.text(o.tag());
  h.value(o.layer());
  h.value(o.active_self());
  const transform& t = o.get_transform();
  const vec3 p = t.local_position(), s = t.local_scale();
  const quat q = t.local_rotation();
  for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) h.number(f);
  field_hasher fields(h);
  for (const auto& c : o.components()) {
    h.value(c->enabled());
    c->fields(fields);
  }
  return h.result();
}

}  // namespace

std::vector<object_hash> object_hashes(const scene& s) {
  std::vector<object_hash> out;
  s.for_each_object([&](game_object& o) { out.push_back({o.path(), hash_object(o)}); });
  return out;
}

std::uint64_t list_hash(list_access& l) {
  hasher h;
  field_hasher fields(h);
  fields.visit_list("", l);
  return h.result();
}

// The path is hashed beside each object's hash, so a move to another parent shows even when the
// object's own values stay the same.
std::uint64_t state_hash(const std::vector<object_hash>& objects) {
  hasher h;
  for (const object_hash& o : objects) {
    h.text(o.path);
    h.value(o.hash);
  }
  return h.result();
}

std::uint64_t state_hash(const scene& s) { return state_hash(object_hashes(s)); }

// Results come sorted by path, not in scene order: first the paths of a, then those only in b.
// With a = {A:1, B:2} and b = {B:3, C:4}, A is missing from b, B compares 63 with 94, and C is
// added by the last loop.
std::vector<std::string> differing_objects(const std::vector<object_hash>& a, const std::vector<object_hash>& b) {
  std::map<std::string, std::uint64_t> left;
  // Objects that share a path are combined by XOR into one entry, so their order among themselves
  // does not matter.
  for (const object_hash& o : a) left[o.path] ^= o.hash * 31 + 1;
  std::map<std::string, std::uint64_t> right;
  for (const object_hash& o : b) right[o.path] ^= o.hash * 31 + 1;
  std::vector<std::string> out;
  for (const auto& [path, h] : left)
    if (auto it = right.find(path); it == right.end() || it->second != h) out.push_back(path);
  for (const auto& [path, h] : right)
    if (!left.count(path)) out.push_back(path);
  return out;
}

}  // namespace engine
