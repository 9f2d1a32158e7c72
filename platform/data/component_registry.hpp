/*
 * Turns C++ component classes into entries that can be created and called by name. Adding a type
 * stores a factory and lets the type's static describe, if it has one, list its methods; each
 * method is wrapped in a function that takes a component and JSON arguments. A call by name then
 * finds the type, finds the operation, converts the arguments one by one through arg_traits and
 * runs the method. Problems on the way are thrown as operation_error.
 */
#pragma once
// The registry of component types: each type declares once its name, how to make one, its
// fields (component::fields) and its public operations. It serves the scene loader, the
// automation script, UI bindings and the JSON schema.
//
//   struct GameManager : engine::behaviour<GameManager> {
//     static constexpr std::string_view component_name = "GameManager";
//     static void describe(engine::operations<GameManager>& ops) {
//       ops.add("play", &GameManager::play);
//     }
//   };
//   registry.add<GameManager>();

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

// A bad argument to an operation, with a message that says which and why.
class operation_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using operation_args = std::span<const nlohmann::json>;

struct operation_info {
  std::string name;
  std::vector<std::string> parameters;  // type names, for docs and the schema
  // The component must really be of the type this operation was declared for, because the wrapper
  // casts to it without a check. component_registry::invoke gets there by looking the type up from
  // the component's own type_name().
  std::function<void(component&, operation_args)> invoke;
};

namespace detail {
// Resolves "/path", "#id" or null to an object of the component's scene.
game_object* resolve_object_arg(scene& s, const nlohmann::json& j, std::size_t index);

// Left undefined on purpose of the specialisations below: an operation with a parameter type that
// has none does not compile.
template <class T>
struct arg_traits;
template <>
struct arg_traits<int> {
  static constexpr const char* name = "integer";
  static int get(scene&, const nlohmann::json& j, std::size_t i) {
    // A number written with a fraction part is refused even when it is whole: 2 passes, 2.0 does
    // not.
    if (!j.is_number_integer()) throw operation_error("argument " + std::to_string(i + 1) + " must be an integer");
    return j.get<int>();
  }
};
template <>
struct arg_traits<float> {
  static constexpr const char* name = "number";
  static float get(scene&, const nlohmann::json& j, std::size_t i) {
    // Integers pass as well, so 2 and 2.5 are both accepted.
    if (!j.is_number()) throw operation_error("argument " + std::to_string(i + 1) + " must be a number");
    return j.get<float>();
  }
};
template <>
struct arg_traits<bool> {
  static constexpr const char* name = "boolean";
  static bool get(scene&, const nlohmann::json& j, std::size_t i) {
    if (!j.is_boolean()) throw operation_error("argument " + std::to_string(i + 1) + " must be true or false");
    return j.get<bool>();
  }
};
template <>
struct arg_traits<std::string> {
  static constexpr const char* name = "string";
  static std::string get(scene&, const nlohmann::json& j, std::size_t) {
    // Any value is accepted here: one that is not a string arrives as its JSON text, so 5 becomes
    // "5" and null becomes "null".
    return j.is_string() ? j.get<std::string>() : j.dump();
  }
};
template <>
struct arg_traits<game_object*> {
  static constexpr const char* name = "object";
  static game_object* get(scene& s, const nlohmann::json& j, std::size_t i) {
    return resolve_object_arg(s, j, i);
  }
};
template <class C>
struct arg_traits<Ref<C>> {
  static constexpr const char* name = "reference";
  static Ref<C> get(scene& s, const nlohmann::json& j, std::size_t i) {
    game_object* o = resolve_object_arg(s, j, i);
    // Null gives an empty reference. An object that exists but lacks the wanted component is an
    // error instead, so the two cases stay apart.
    if (!o) return {};
    if constexpr (std::is_same_v<C, game_object>) {
      return Ref<C>(o);
    } else if constexpr (std::is_same_v<C, transform>) {
      return Ref<C>(o->get_transform());
    } else {
      auto r = o->get_component<C>();
      if (!r) throw operation_error("argument " + std::to_string(i + 1) + ": '" + o->path() + "' has no such component");
      return r;
    }
  }
};
// Strips const and references, so a method taking const std::string& uses the std::string traits
// and the converted value can be stored.
template <class T>
using bare = std::remove_cvref_t<T>;
}  // namespace detail

// Handed to a type's describe to collect its operations. It writes straight into the vector it was
// given, which therefore has to outlive it.
template <class T>
class operations {
 public:
  explicit operations(std::vector<operation_info>& out) : out_(out) {}
  template <class... P>
  void add(std::string name, void (T::*fn)(P...)) {
    operation_info info;
    info.name = name;
    (info.parameters.push_back(detail::arg_traits<detail::bare<P>>::name), ...);
    // The method pointer and the name are captured by value, since the wrapper lives on in the
    // registry long after describe has returned.
    info.invoke = [fn, name](component& c, operation_args args) {
      // The count must match exactly: default arguments of the C++ method do not apply through a
      // method pointer.
      if (args.size() != sizeof...(P))
        throw operation_error(name + " takes " + std::to_string(sizeof...(P)) + " argument(s), got " +
                              std::to_string(args.size()));
      call(static_cast<T&>(c), fn, args, std::index_sequence_for<P...>{});
    };
    out_.push_back(std::move(info));
  }

 private:
  template <class... P, std::size_t... I>
  static void call(T& self, void (T::*fn)(P...), [[maybe_unused]] operation_args args,
                   std::index_sequence<I...>) {
    scene& s = self.scene_ref();
    // All arguments are converted before the method runs, so a bad one leaves the component
    // untouched. The braces fix the order from left to right, so with several bad arguments the
    // first is the one reported. The tuple owns the values, which lets reference parameters bind
    // to them for the length of the call.
    std::tuple<detail::bare<P>...> values{detail::arg_traits<detail::bare<P>>::get(s, args[I], I)...};
    (self.*fn)(std::get<I>(values)...);
  }
  std::vector<operation_info>& out_;
};

struct component_type {
  std::string name;
  // Makes a new T with its default constructor and hands ownership to the caller.
  std::function<std::unique_ptr<component>()> create;
  std::vector<operation_info> operations;
  // Null when there is no such operation. With overloads added under one name, only the first is
  // ever found, whatever the argument count.
  [[nodiscard]] const operation_info* find_operation(std::string_view n) const {
    for (const auto& o : operations)
      if (o.name == n) return &o;
    return nullptr;
  }
};

class component_registry {
 public:
  template <class T>
  void add() {
    component_type t;
    t.name = std::string(T::component_name);
    t.create = [] { return std::make_unique<T>(); };
    // describe is optional: a type without one is still registered and can be created, with an
    // empty list of operations.
    if constexpr (requires(operations<T>& o) { T::describe(o); }) {
      operations<T> ops(t.operations);
      T::describe(ops);
    }
    // Nothing checks for a name already present; a second entry is kept in types(), but find
    // returns the first.
    types_.push_back(std::move(t));
  }
  [[nodiscard]] const component_type* find(std::string_view name) const;
  [[nodiscard]] const std::vector<component_type>& types() const { return types_; }
  // Calls a registered operation on a component; throws operation_error naming the problem.
  static void invoke(const component_registry& reg, component& c, std::string_view operation,
                     operation_args args);

 private:
  std::vector<component_type> types_;
};

}  // namespace engine
