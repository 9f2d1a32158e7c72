#pragma once
// Components: behaviour attached to a scene object, called back by the scene's frame loop.
// Lifecycle (docs/architecture.md): created once, the first time the object is active in the
// hierarchy; enabled / disabled on every activation change; first_frame once before the first
// frame or physics step; destroyed when the object or the component goes.

#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

#include "platform/scene/fields.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"

namespace engine {

class game_object;
class transform;
class scene;
class collider;
struct collision;
class collider_2d;

class component : public handle_target {
 public:
  component() = default;
  component(const component& o) : handle_target(o), enabled_(o.enabled_) {}
  ~component() override = default;

  [[nodiscard]] game_object& object() const { return *owner_; }
  // False for a component built but not yet attached to an object (the loader's, a schema's).
  [[nodiscard]] bool has_owner() const { return owner_ != nullptr; }
  [[nodiscard]] transform& get_transform() const;
  [[nodiscard]] scene& scene_ref() const;

  // The component's own switch; it runs when it is enabled and its object is active.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  [[nodiscard]] bool is_active_and_enabled() const { return live_; }
  [[nodiscard]] bool destroy_pending() const { return destroy_pending_; }
  [[nodiscard]] bool was_created() const { return created_; }

  [[nodiscard]] virtual std::string_view type_name() const = 0;
  [[nodiscard]] virtual std::unique_ptr<component> clone() const = 0;

  // How a pooled instance becomes a copy of its source again (scene::instantiate). A type
  // copied member by member is assigned, keeping the storage of its strings and lists; a type
  // with copy rules of its own (it declares its copy constructor and deletes its assignment)
  // is destroyed when its object goes and built anew in the same memory by that constructor.
  [[nodiscard]] virtual bool reset_by_assignment() const = 0;
  virtual void assign_from(const component& source) = 0;
  virtual component* copy_at(void* memory) const = 0;
  // Frees the memory of a component destroyed in place (the pool's husks).
  using husk_release = void (*)(void*);
  [[nodiscard]] virtual husk_release husk_releaser() const = 0;
  // Lists the fields a scene file may set (see fields.hpp).
  virtual void fields(field_visitor&) {}
  // What the component is doing now, beside its set-up: read-only values that the automation
  // script's `get` shows (and that override a set-up field of the same name there). Scene
  // files never read or write them.
  virtual void live_fields(field_visitor&) {}
  // Lower runs first; the same value keeps scene order.
  [[nodiscard]] virtual int execution_order() const { return 0; }

  // The per-frame callbacks a type has its own code for: the frame loop lists only those
  // components for each callback, so a component that never does anything in it costs nothing.
  enum callback_bits : unsigned {
    frame_callback = 1,
    late_frame_callback = 2,
    physics_step_callback = 4,
    all_frame_callbacks = 7,
  };
  [[nodiscard]] virtual unsigned frame_callbacks() const { return all_frame_callbacks; }
  // Likewise for contact events: physics hands an event only to components whose type has code
  // for that kind of event, in the same walk and order as ever.
  enum contact_bits : unsigned {
    trigger_events = 1,
    collision_events = 2,
    trigger_2d_events = 4,
    all_contact_events = 7,
  };
  [[nodiscard]] virtual unsigned contact_callbacks() const { return all_contact_events; }
  // contact_callbacks() & kinds, asked once and then kept (a component never changes type).
  [[nodiscard]] bool handles_contacts(unsigned kinds) const {
    if (contact_bits_ == contact_bits_unknown) contact_bits_ = std::uint8_t(contact_callbacks());
    return (contact_bits_ & kinds) != 0;
  }

  // Timed routines owned by this component.
  routine_id start_routine(routine r);
  void stop_routine(routine_id id);
  void stop_all_routines();

  // Callbacks, each optional.
  virtual void on_created() {}
  virtual void on_enabled() {}
  virtual void on_disabled() {}
  virtual void on_first_frame() {}
  virtual void on_frame() {}
  virtual void on_physics_step() {}
  virtual void on_late_frame() {}
  virtual void on_trigger_enter(collider&) {}
  virtual void on_trigger_stay(collider&) {}
  virtual void on_trigger_exit(collider&) {}
  virtual void on_collision_enter(const collision&) {}
  virtual void on_collision_stay(const collision&) {}
  virtual void on_collision_exit(const collision&) {}
  virtual void on_trigger_enter_2d(collider_2d&) {}
  virtual void on_trigger_stay_2d(collider_2d&) {}
  virtual void on_trigger_exit_2d(collider_2d&) {}
  virtual void on_destroyed() {}

 protected:
  // What an assignment copies is what a copy starts with: the switch. The lifecycle state is
  // the scene's to reset.
  component& operator=(const component& o) {
    enabled_ = o.enabled_;
    return *this;
  }

 private:
  friend class scene;
  friend class game_object;
  game_object* owner_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;  // enabled and active in the hierarchy, with enabled() called
  bool created_ = false;
  bool first_frame_done_ = false;
  bool destroy_pending_ = false;
  std::uint64_t live_since_ = 0;  // the frame in which it went live; callbacks start the next
  static constexpr std::uint8_t contact_bits_unknown = 0xff;
  mutable std::uint8_t contact_bits_ = contact_bits_unknown;
};

// Base for concrete components: gives the type name and the copy used by templates.
//   class Health : public engine::behaviour<Health> {
//    public: static constexpr std::string_view component_name = "Health"; ...
template <class Derived, class Base = component>
class behaviour : public Base {
 public:
  [[nodiscard]] std::string_view type_name() const override { return Derived::component_name; }
  [[nodiscard]] unsigned frame_callbacks() const override {
    // A type that overrides a callback (itself or through a base) names it in its own class.
    using none = void (component::*)();
    return (std::is_same_v<decltype(&Derived::on_frame), none> ? 0u : component::frame_callback) |
           (std::is_same_v<decltype(&Derived::on_late_frame), none> ? 0u : component::late_frame_callback) |
           (std::is_same_v<decltype(&Derived::on_physics_step), none> ? 0u : component::physics_step_callback);
  }
  [[nodiscard]] unsigned contact_callbacks() const override {
    using trigger = void (component::*)(collider&);
    using touch = void (component::*)(const collision&);
    using trigger_2d = void (component::*)(collider_2d&);
    const bool triggers = !std::is_same_v<decltype(&Derived::on_trigger_enter), trigger> ||
                          !std::is_same_v<decltype(&Derived::on_trigger_stay), trigger> ||
                          !std::is_same_v<decltype(&Derived::on_trigger_exit), trigger>;
    const bool collisions = !std::is_same_v<decltype(&Derived::on_collision_enter), touch> ||
                            !std::is_same_v<decltype(&Derived::on_collision_stay), touch> ||
                            !std::is_same_v<decltype(&Derived::on_collision_exit), touch>;
    const bool triggers_2d = !std::is_same_v<decltype(&Derived::on_trigger_enter_2d), trigger_2d> ||
                             !std::is_same_v<decltype(&Derived::on_trigger_stay_2d), trigger_2d> ||
                             !std::is_same_v<decltype(&Derived::on_trigger_exit_2d), trigger_2d>;
    return (triggers ? component::trigger_events : 0u) | (collisions ? component::collision_events : 0u) |
           (triggers_2d ? component::trigger_2d_events : 0u);
  }
  [[nodiscard]] std::unique_ptr<component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  [[nodiscard]] bool reset_by_assignment() const override { return std::is_copy_assignable_v<Derived>; }
  void assign_from(const component& source) override {
    if constexpr (std::is_copy_assignable_v<Derived>)
      static_cast<Derived&>(*this) = static_cast<const Derived&>(source);
  }
  component* copy_at(void* memory) const override {
    return ::new (memory) Derived(static_cast<const Derived&>(*this));
  }
  [[nodiscard]] component::husk_release husk_releaser() const override {
    return [](void* p) {
      if constexpr (alignof(Derived) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        ::operator delete(p, std::align_val_t(alignof(Derived)));
      } else {
        ::operator delete(p);
      }
    };
  }
};

}  // namespace engine
