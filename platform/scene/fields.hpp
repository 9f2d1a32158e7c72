#pragma once
// Field reflection: every component lists its fields once, in fields(field_visitor&). The same
// list serves the scene loader, the automation script, template copies and the JSON schema.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/handle.hpp"

namespace engine {

class field_visitor;
class game_object;
class transform;
class component;

// A set of layers; bit n is layer n.
struct layer_mask {
  std::uint32_t bits = 0xffffffffu;
  [[nodiscard]] bool contains(int layer) const { return (bits >> layer) & 1u; }
  friend bool operator==(const layer_mask&, const layer_mask&) = default;
};

// What a reference field may point at.
enum class ref_kind : std::uint8_t { object, transform, component };
struct ref_type {
  ref_kind kind;
  std::string_view component_name;  // for ref_kind::component: "" means any component
  bool (*accepts)(handle_target*);
};

// A list field seen through a type-erased window.
class list_access {
 public:
  virtual ~list_access() = default;
  [[nodiscard]] virtual std::size_t size() const = 0;
  virtual void resize(std::size_t n) = 0;
  // Visits element i as a field named by its index.
  virtual void visit_element(field_visitor& v, std::size_t i) = 0;
  // Visits a default-constructed element (for schema generation).
  virtual void visit_prototype(field_visitor& v) = 0;
};

// A plain record held by value (Stat, TouchPadLook ...).
class record_access {
 public:
  virtual ~record_access() = default;
  virtual void visit_fields(field_visitor& v) = 0;
  [[nodiscard]] virtual std::string_view record_name() const = 0;
};

class field_visitor {
 public:
  virtual ~field_visitor() = default;
  // False for a visitor that only reads (a display of the values), so that a component may keep
  // what it derived from its fields instead of deriving it again.
  [[nodiscard]] virtual bool writes() const { return true; }
  virtual void visit(std::string_view name, bool& v) = 0;
  virtual void visit(std::string_view name, int& v) = 0;
  virtual void visit(std::string_view name, float& v) = 0;
  virtual void visit(std::string_view name, std::string& v) = 0;
  virtual void visit(std::string_view name, vec2& v) = 0;
  virtual void visit(std::string_view name, vec3& v) = 0;
  virtual void visit(std::string_view name, quat& v) = 0;
  virtual void visit(std::string_view name, color& v) = 0;
  virtual void visit(std::string_view name, layer_mask& v) = 0;
  virtual void visit_enum(std::string_view name, int& v, std::span<const std::string_view> names) = 0;
  virtual void visit_ref(std::string_view name, ref_base& r, const ref_type& type) = 0;
  virtual void visit_list(std::string_view name, list_access& l) = 0;
  virtual void visit_record(std::string_view name, record_access& r) = 0;
};

// A visitor that looks only at references, through lists and records: the rest is passed by.
class reference_visitor : public field_visitor {
 public:
  void visit(std::string_view, bool&) override {}
  void visit(std::string_view, int&) override {}
  void visit(std::string_view, float&) override {}
  void visit(std::string_view, std::string&) override {}
  void visit(std::string_view, vec2&) override {}
  void visit(std::string_view, vec3&) override {}
  void visit(std::string_view, quat&) override {}
  void visit(std::string_view, color&) override {}
  void visit(std::string_view, layer_mask&) override {}
  void visit_enum(std::string_view, int&, std::span<const std::string_view>) override {}
  void visit_list(std::string_view, list_access& l) override {
    for (std::size_t i = 0; i < l.size(); ++i) l.visit_element(*this, i);
  }
  void visit_record(std::string_view, record_access& r) override { r.visit_fields(*this); }
};

// Enums take part by providing `std::span<const std::string_view> enum_names(E)` found by ADL.
template <class E>
concept named_enum = std::is_enum_v<E> && requires(E e) {
  { enum_names(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

template <class T>
concept field_record = std::is_class_v<T> && requires(T t, field_visitor& v) {
  t.fields(v);
  { T::record_name } -> std::convertible_to<std::string_view>;
};

template <class T>
struct ref_traits;

template <class T>
void field(field_visitor& v, std::string_view name, T& member);

namespace detail {
template <class T>
class list_access_impl final : public list_access {
 public:
  explicit list_access_impl(std::vector<T>& l) : list_(l) {}
  std::size_t size() const override { return list_.size(); }
  void resize(std::size_t n) override { list_.resize(n); }
  void visit_element(field_visitor& v, std::size_t i) override {
    field(v, std::to_string(i), list_[i]);
  }
  void visit_prototype(field_visitor& v) override {
    T proto{};
    field(v, "item", proto);
  }

 private:
  std::vector<T>& list_;
};

template <class T>
class record_access_impl final : public record_access {
 public:
  explicit record_access_impl(T& r) : rec_(r) {}
  void visit_fields(field_visitor& v) override { rec_.fields(v); }
  std::string_view record_name() const override { return T::record_name; }

 private:
  T& rec_;
};

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {
  using type = T;
};
}  // namespace detail

// Which kind of target a Ref<T> holds; components name themselves by component_name.
template <class T>
ref_type ref_type_of() {
  if constexpr (std::is_same_v<T, game_object>) {
    return {ref_kind::object, "", &Ref<T>::accepts};
  } else if constexpr (std::is_same_v<T, transform>) {
    return {ref_kind::transform, "", &Ref<T>::accepts};
  } else if constexpr (requires { T::component_name; }) {
    return {ref_kind::component, T::component_name, &Ref<T>::accepts};
  } else {
    return {ref_kind::component, "", &Ref<T>::accepts};
  }
}

template <class T>
void field(field_visitor& v, std::string_view name, T& member) {
  if constexpr (detail::is_ref<T>::value) {
    static const ref_type type = ref_type_of<typename detail::is_ref<T>::type>();
    v.visit_ref(name, member, type);
  } else if constexpr (detail::is_vector<T>::value) {
    detail::list_access_impl<typename T::value_type> access(member);
    v.visit_list(name, access);
  } else if constexpr (named_enum<T>) {
    int raw = static_cast<int>(member);
    v.visit_enum(name, raw, enum_names(member));
    member = static_cast<T>(raw);
  } else if constexpr (field_record<T>) {
    detail::record_access_impl<T> access(member);
    v.visit_record(name, access);
  } else {
    v.visit(name, member);
  }
}

}  // namespace engine
