// The rigid body operations game code calls between steps: velocities, forces, sleep.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_world.hpp"

namespace engine {

using detail::body_entry;
using detail::from_bt;
using detail::to_bt;

vec3 bullet_world::velocity(const rigid_body& b) {
  prepare();
  body_entry* e = b.entry_;
  // Without a Bullet body the value held by the component answers instead.
  return e && e->body ? from_bt(e->body->getLinearVelocity()) : b.velocity_;
}

void bullet_world::set_velocity(rigid_body& b, vec3 v) {
  guard();
  prepare();
  body_entry* e = b.entry_;
  if (!e || !e->body || e->kinematic) return;
  e->body->setLinearVelocity(to_bt(v));
  // Bullet does not move a sleeping body, so the new velocity would have no effect until something
  // woke it.
  e->body->activate(true);
}

vec3 bullet_world::angular_velocity(const rigid_body& b) {
  prepare();
  body_entry* e = b.entry_;
  // Callers work in degrees per second, Bullet in radians per second.
  return e && e->body ? from_bt(e->body->getAngularVelocity()) * rad2deg : b.angular_velocity_;
}

void bullet_world::set_angular_velocity(rigid_body& b, vec3 degrees_per_second) {
  guard();
  prepare();
  body_entry* e = b.entry_;
  if (!e || !e->body || e->kinematic || e->freeze) return;
  e->body->setAngularVelocity(to_bt(degrees_per_second * deg2rad));
  e->body->activate(true);
}

void bullet_world::add_force(rigid_body& b, vec3 f, force_mode mode) {
  guard();
  prepare();
  body_entry* e = b.entry_;
  if (!e || !e->body || e->kinematic) return;
  btRigidBody& rb = *e->body;
  // The first two modes add to the force Bullet applies over the next step; the last two change
  // the velocity at once.
  switch (mode) {
    case force_mode::force:
      rb.applyCentralForce(to_bt(f));
      break;
    case force_mode::acceleration:
      // Bullet divides by the mass again: an acceleration of 3 on mass 2 is passed as force 6 and
      // comes out as 3.
      rb.applyCentralForce(to_bt(f * e->mass));
      break;
    case force_mode::impulse:
      rb.applyCentralImpulse(to_bt(f));
      break;
    case force_mode::velocity_change:
      // Written straight to the velocity, so mass plays no part. The linear factor has to be
      // applied by hand here to keep locked axes still; Bullet's force and impulse calls apply it
      // themselves.
      rb.setLinearVelocity(rb.getLinearVelocity() + to_bt(f) * rb.getLinearFactor());
      break;
  }
  rb.activate(true);
}

engine::bounds bullet_world::body_bounds(const rigid_body& b) {
  prepare();
  body_entry* e = b.entry_;
  // A body with no colliders gets a box of zero size at its transform.
  if (!e || !e->body || e->members.empty()) return {b.get_transform().position(), vec3{0}};
  btVector3 lo, hi;
  e->body->getCollisionShape()->getAabb(e->body->getWorldTransform(), lo, hi);
  return engine::bounds::from_min_max(from_bt(lo), from_bt(hi));
}

bool bullet_world::is_sleeping(const rigid_body& b) {
  prepare();
  body_entry* e = b.entry_;
  // A body that is not in the world counts as asleep.
  return !e || !e->body || !e->in_world || !e->body->isActive();
}

void bullet_world::wake_up(rigid_body& b) {
  guard();
  prepare();
  if (body_entry* e = b.entry_; e && e->body) e->body->activate(true);
}

void bullet_world::sleep(rigid_body& b) {
  guard();
  prepare();
  body_entry* e = b.entry_;
  if (!e || !e->body || e->kinematic) return;
  // Cleared so that waking the body later does not resume its old motion.
  e->body->setLinearVelocity(btVector3(0, 0, 0));
  e->body->setAngularVelocity(btVector3(0, 0, 0));
  e->body->setActivationState(ISLAND_SLEEPING);
}

vec3 bullet_world::carried_velocity(const collider& c) {
  return c.entry_ && c.entry_->home ? c.entry_->home->pre_step_velocity : vec3{0};
}

rigid_body* bullet_world::carrier(const collider& c) {
  // Once the collider has an entry, that entry decides, even when the answer is null; the
  // component's own lookup serves only before then.
  if (c.entry_) return c.entry_->home ? c.entry_->home->owner : nullptr;
  return c.attached_rigidbody();
}

}  // namespace engine
