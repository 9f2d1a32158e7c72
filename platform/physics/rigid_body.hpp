#pragma once
// Component "Rigidbody": puts the object under the simulation. A dynamic body moves by forces,
// gravity and contacts and writes its world pose back into the transform after every step; a
// kinematic body follows its transform and pushes dynamic bodies aside. The colliders on the
// object and on descendants without a body of their own make up its shape.
//
// Each body is an independent body in world space, so a child body under a parent falls on its
// own once dynamic (a ragdoll is a hierarchy of kinematic bodies whose flags are cleared).
// Angular velocity is in degrees per second.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {

namespace detail {
struct body_entry;
}
class bullet_world;

enum class force_mode : std::uint8_t {
  force,            // mass x acceleration, spread over the step
  acceleration,     // like force, whatever the mass
  impulse,          // a change of momentum, at once
  velocity_change,  // a change of velocity, at once, whatever the mass
};
// "Force", "Acceleration", "Impulse", "VelocityChange".
[[nodiscard]] std::span<const std::string_view> enum_names(force_mode);

class rigid_body : public behaviour<rigid_body> {
 public:
  static constexpr std::string_view component_name = "Rigidbody";

  rigid_body() = default;
  // A copy (a template instance) takes the settings, never the physics state.
  rigid_body(const rigid_body& o);
  rigid_body& operator=(const rigid_body&) = delete;
  ~rigid_body() override;

  [[nodiscard]] float mass() const { return settings_.mass; }
  // A mass that is not positive is replaced by a tiny one, with a warning naming the body.
  void set_mass(float m);
  // Linear damping per second: each step multiplies the velocity by 1 / (1 + drag x dt).
  [[nodiscard]] float drag() const { return settings_.drag; }
  void set_drag(float d);
  [[nodiscard]] float angular_drag() const { return settings_.angular_drag; }
  void set_angular_drag(float d);
  [[nodiscard]] bool use_gravity() const { return settings_.use_gravity; }
  void set_use_gravity(bool g);
  [[nodiscard]] bool is_kinematic() const { return settings_.is_kinematic; }
  // Contacts keep going across the switch: a body inside a trigger sees no exit and enter.
  void set_is_kinematic(bool k);
  [[nodiscard]] bool freeze_rotation() const { return settings_.freeze_rotation; }
  void set_freeze_rotation(bool f);

  [[nodiscard]] vec3 velocity() const;
  void set_velocity(vec3 v);
  [[nodiscard]] vec3 angular_velocity() const;
  void set_angular_velocity(vec3 degrees_per_second);
  [[nodiscard]] float speed() const;

  // Ignored by a kinematic body or one that is not in the simulation. Wakes the body.
  void add_force(vec3 f, force_mode mode = force_mode::force);
  // Pushes the body away from `position` (moved down by upwards_modifier, which lifts what it
  // pushes), by `force` scaled down linearly with the distance from `position` to the body's
  // bounds: full at 0, nothing at `radius` and beyond. A radius of 0 gives full force anywhere.
  void add_explosion_force(float force, vec3 position, float radius, float upwards_modifier = 0,
                           force_mode mode = force_mode::force);

  // True for a body at rest that the simulation has put to sleep, or one not in it.
  [[nodiscard]] bool is_sleeping() const;
  void wake_up();
  void sleep();

  void fields(field_visitor& v) override;
  void on_enabled() override;
  void on_disabled() override;

 private:
  friend class bullet_world;
  void settings_changed();

  // Everything fields() lists, copied whole into a template's copy.
  struct settings {
    float mass = 1;
    float drag = 0;
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    bool freeze_rotation = false;
  };
  settings settings_;
  // Kept while the body is out of the simulation, handed to it when it goes in.
  vec3 velocity_{0};
  vec3 angular_velocity_{0};
  detail::body_entry* entry_ = nullptr;
};

}  // namespace engine
