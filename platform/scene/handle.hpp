#pragma once
// Handles to objects and components: a slot index and a generation. A handle reads as null
// once its target is destroyed or when it was never set; dereferencing a null handle throws
// missing_reference, which the frame dispatcher catches (see docs/architecture.md).

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

// Thrown when code dereferences a null handle; ends the current callback or routine step.
class missing_reference : public std::runtime_error {
 public:
  explicit missing_reference(const std::string& what) : std::runtime_error(what) {}
};

// Every object, transform and component owns one slot in the handle table.
class handle_target {
 public:
  handle_target();
  handle_target(const handle_target&);
  handle_target& operator=(const handle_target&) { return *this; }
  virtual ~handle_target();

  [[nodiscard]] std::uint32_t handle_slot() const noexcept { return slot_; }
  [[nodiscard]] std::uint32_t handle_generation() const noexcept { return gen_; }
  // Ends every handle made so far, as destruction would, while the target lives on: an
  // object parked for reuse must read as destroyed to whoever still holds it.
  void renew_handle() noexcept;

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

namespace handles {
[[nodiscard]] handle_target* lookup(std::uint32_t slot, std::uint32_t gen) noexcept;
[[nodiscard]] std::size_t live_count() noexcept;
}  // namespace handles

// Counts dereferences of null handles caught by the dispatcher.
namespace missing_references {
void record(const char* what);
[[nodiscard]] std::uint64_t count() noexcept;
}  // namespace missing_references

// Type-erased handle, used by the field registry and the scene loader.
class ref_base {
 public:
  [[nodiscard]] handle_target* target() const noexcept { return handles::lookup(slot_, gen_); }
  [[nodiscard]] bool is_set() const noexcept { return slot_ != 0; }
  void reset() noexcept { slot_ = gen_ = 0; }
  void assign_target(handle_target* t) noexcept {
    slot_ = t ? t->handle_slot() : 0;
    gen_ = t ? t->handle_generation() : 0;
  }
  friend bool operator==(const ref_base& a, const ref_base& b) noexcept {
    return a.target() == b.target();
  }

 protected:
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

template <class T>
class Ref : public ref_base {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { assign_target(p); }
  Ref(T& p) { assign_target(&p); }
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& o) {
    assign_target(static_cast<T*>(o.get()));
  }

  [[nodiscard]] T* get() const noexcept { return static_cast<T*>(target()); }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.get() == b; }

  // Whether a type-erased target is a T (used when a scene file binds a reference).
  [[nodiscard]] static bool accepts(handle_target* t) noexcept {
    return t == nullptr || dynamic_cast<T*>(t) != nullptr;
  }
  // Binds a target of unknown type; the caller has checked accepts().
  void bind(handle_target* t) noexcept { assign_target(dynamic_cast<T*>(t)); }

 private:
  T& deref() const {
    T* p = get();
    if (!p) throw missing_reference(is_set() ? "destroyed reference" : "unset reference");
    return *p;
  }
};

}  // namespace engine
