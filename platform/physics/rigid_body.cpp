/*
 * Keeps a body's settings and forwards its motion calls to the Bullet world while it is in the
 * simulation. The entry_ pointer decides the path: when set, velocities, forces and sleep go to
 * the world; when null, velocities are held locally and forces are dropped. Setting changes are
 * stored at once and only mark the body dirty, leaving the world to pick them up later.
 */
#include "platform/physics/rigid_body.hpp"

#include <array>

#include "platform/physics/bullet_world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

// The order must match the enumerators of force_mode, since names are found by position.
std::span<const std::string_view> enum_names(force_mode) {
  static constexpr std::array<std::string_view, 4> names{"Force", "Acceleration", "Impulse",
                                                         "VelocityChange"};
  return names;
}

// The velocities and entry_ fall back to their member defaults, so a copy starts at rest and
// outside the simulation.
rigid_body::rigid_body(const rigid_body& o) : behaviour<rigid_body>(o), settings_(o.settings_) {}

rigid_body::~rigid_body() {
  if (!entry_) return;
  // Looks the world up instead of calling of(), which would create one just to remove a body from
  // it.
  if (auto* w = scene_ref().system<physics_world>()) w->remove(*this);
}

void rigid_body::settings_changed() {
  if (entry_) entry_->world->mark_dirty(*this);
}

void rigid_body::set_mass(float m) {
  settings_.mass = m;
  settings_changed();
}

void rigid_body::set_drag(float d) {
  settings_.drag = d;
  settings_changed();
}

void rigid_body::set_angular_drag(float d) {
  settings_.angular_drag = d;
  settings_changed();
}

void rigid_body::set_use_gravity(bool g) {
  settings_.use_gravity = g;
  settings_changed();
}

void rigid_body::set_is_kinematic(bool k) {
  settings_.is_kinematic = k;
  settings_changed();
}

void rigid_body::set_freeze_rotation(bool f) {
  settings_.freeze_rotation = f;
  settings_changed();
}

vec3 rigid_body::velocity() const { return entry_ ? entry_->world->velocity(*this) : velocity_; }

void rigid_body::set_velocity(vec3 v) {
  if (entry_) {
    entry_->world->set_velocity(*this, v);
  } else {
    velocity_ = v;
  }
}

vec3 rigid_body::angular_velocity() const {
  return entry_ ? entry_->world->angular_velocity(*this) : angular_velocity_;
}

void rigid_body::set_angular_velocity(vec3 degrees_per_second) {
  if (entry_) {
    entry_->world->set_angular_velocity(*this, degrees_per_second);
  } else {
    angular_velocity_ = degrees_per_second;
  }
}

float rigid_body::speed() const { return glm::length(velocity()); }

void rigid_body::add_force(vec3 f, force_mode mode) {
  if (entry_) entry_->world->add_force(*this, f, mode);
}

void rigid_body::add_explosion_force(float force, vec3 position, float radius,
                                     float upwards_modifier, force_mode mode) {
  if (!entry_ || settings_.is_kinematic) return;
  const engine::bounds b = entry_->world->body_bounds(*this);
  // Clamping gives the point of the bounds nearest to the blast; a blast inside the box clamps to
  // itself, so the distance is 0 and the force is full.
  const vec3 nearest = glm::clamp(position, b.min(), b.max());
  const float d = glm::length(nearest - position);
  if (radius > 0 && d >= radius) return;
  // With force 100, radius 4 and distance 1 the falloff is 0.75, so 75 is applied. The early
  // return above keeps this from going negative.
  const float falloff = radius > 0 ? 1.0f - d / radius : 1.0f;
  // Only the direction uses the lowered position, not the falloff. A blast at the origin with
  // modifier 2 and a body centred at (3,1,0) pushes along (3,3,0).
  const vec3 away = b.center - (position - vec3{0, upwards_modifier, 0});
  const float len = glm::length(away);
  // When the two points nearly coincide there is no usable direction, so the push goes straight up
  // rather than dividing by almost zero.
  const vec3 dir = len > 1e-6f ? away / len : axis::up;
  add_force(dir * (force * falloff), mode);
}

bool rigid_body::is_sleeping() const { return entry_ ? entry_->world->is_sleeping(*this) : true; }

void rigid_body::wake_up() {
  if (entry_) entry_->world->wake_up(*this);
}

void rigid_body::sleep() {
  if (entry_) entry_->world->sleep(*this);
}

void rigid_body::fields(field_visitor& v) {
  field(v, "mass", settings_.mass);
  field(v, "drag", settings_.drag);
  field(v, "angularDrag", settings_.angular_drag);
  field(v, "useGravity", settings_.use_gravity);
  field(v, "isKinematic", settings_.is_kinematic);
  field(v, "freezeRotation", settings_.freeze_rotation);
  // A visitor that writes goes around the setters: the world compares the settings again.
  settings_changed();
}

void rigid_body::on_enabled() { physics_world::of(scene_ref()).add(*this); }

void rigid_body::on_disabled() {
  if (auto* w = scene_ref().system<physics_world>()) w->remove(*this);
}

}  // namespace engine
