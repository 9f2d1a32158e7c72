#pragma once
// Components: behaviour attached to a scene object, called back by the scene's frame loop.
// Lifecycle (docs/architecture.md): created once, the first time the object is active in the
// hierarchy; enabled / disabled on every activation change; first_frame once before the first
// frame or physics step; destroyed when the object or the component goes.

#include <cstdint>
#include <memory>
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
  component& operator=(const component&) = delete;
  ~component() override = default;

  [[nodiscard]] game_object& object() const { return *owner_; }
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
  [[nodiscard]] std::unique_ptr<component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
