/*
 * Mirrors a scene's colliders and rigid bodies into one Bullet world and writes simulated poses
 * back to the scene. Registration and setters only make records and raise flags; prepare() later
 * builds or updates the Bullet objects. A solid collider under a body becomes part of that body's
 * shape, while static solids and triggers get objects of their own. Transform change stamps,
 * compared with the stamps kept in the records, decide what is pushed to Bullet. Callers run
 * sync_for_query() before a query, and sync_for_step() before step(), which simulates and then
 * writes back.
 */
#include "platform/physics/bullet_world.hpp"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/diag/log.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace detail {

btVector3 to_bt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion to_bt(quat q) { return {q.x, q.y, q.z, q.w}; }
// The engine's quat takes w first, btQuaternion takes it last; mixing the two orders compiles but
// gives a wrong rotation.
quat from_bt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform to_bt(vec3 position, quat rotation) { return btTransform(to_bt(rotation), to_bt(position)); }

// Defined here because the header only forward-declares the Bullet types, and destroying the
// unique_ptr members needs them complete.
collider_entry::collider_entry() = default;
collider_entry::~collider_entry() = default;
body_entry::body_entry() = default;
body_entry::~body_entry() = default;

}  // namespace detail

using detail::body_entry;
using detail::collider_entry;
using detail::from_bt;
using detail::owner_kind;
using detail::to_bt;

namespace {

// Broadphase groups and masks: triggers ignore statics and each other unless a body carries
// them; kinematic bodies ignore statics and each other (no contact between two immovable
// sides); dynamic bodies meet everything.
constexpr int group_dynamic = 1;
constexpr int group_static = 2;
constexpr int group_kinematic = 4;
constexpr int group_trigger = 16;
constexpr int group_body_trigger = 32;
constexpr int mask_all = -1;
// Bullet pairs two objects only if each one's mask holds the other's group. A static (2) has mask
// 33, which lacks kinematic (4), so they never pair; a kinematic has mask 49 and a lone trigger
// mask 37, and each holds the other's group, so they do. Change masks on both sides together.
constexpr int mask_static = group_dynamic | group_body_trigger;
constexpr int mask_kinematic = group_dynamic | group_trigger | group_body_trigger;
constexpr int mask_trigger = group_dynamic | group_kinematic | group_body_trigger;

// Drag d per second multiplies the velocity by 1 / (1 + d dt) each step; Bullet's damping c
// multiplies it by (1 - c)^dt.
float to_damping(float drag, float dt) {
  // Written as negated comparisons so that NaN also yields no damping; a zero dt would divide by
  // zero below.
  if (!(drag > 0) || !(dt > 0)) return 0;
  // For drag 1 and dt 0.02 the step factor is 1 / 1.02 = 0.980; to the power 50 that is 0.372, so
  // c is about 0.628. Bullet's 0.372^0.02 then gives 0.980 back.
  return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

// Rewrites the same position just for the stamp that the write leaves behind; the constructor
// tests whether such writes can be counted.
std::uint64_t bump(game_object& o) {
  o.get_transform().set_local_position(vec3{0});
  return o.get_transform().change_stamp();
}

template <class T>
void erase_one(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it != v.end()) v.erase(it);
}

// The binary search relies on the list already being in id order, so members and triggers must be
// added through here.
void insert_by_id(std::vector<collider_entry*>& v, collider_entry* e) {
  auto it = std::lower_bound(v.begin(), v.end(), e, [](const collider_entry* a, const collider_entry* b) {
    return a->owner->id() < b->owner->id();
  });
  v.insert(it, e);
}

vec3 member_position(const collider_entry& e) { return e.xf->transform_point(e.center); }

// Exact comparison without a tolerance: a slow drift must still count as movement, and only a
// rewritten identical pose is skipped.
bool same_pose(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
         a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

}  // namespace

bullet_world::bullet_world(scene& s) : scene_(s) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(to_bt(gravity_));
  // Static colliders only move when we push them, and then we refresh their bounds ourselves.
  world_->setForceUpdateAllAabbs(false);
  colliders_.reserve(256);
  bodies_.reserve(64);
  ray_hits_.reserve(16);
  overlap_found_.reserve(16);
  fan_candidates_.reserve(64);

  probe_ = std::make_unique<game_object>(s, "physics probe");
  game_object other(s, "physics probe check");
  const std::uint64_t first = bump(*probe_);
  bump(other);
  probe_stamp_ = bump(*probe_);
  // If the probe's first write gave stamp 10, the other object's takes 11 and the probe's second
  // takes 12. A counter per object would give 11 instead, and anything_moved() then falls back to
  // reporting movement every time.
  probe_works_ = probe_stamp_ == first + 2;
}

// The records are declared after world_ and so are destroyed before it; their objects must leave
// the world here, while both still exist. Clearing entry_ keeps the components from pointing at
// freed records.
bullet_world::~bullet_world() {
  for (auto& e : colliders_) {
    if (e->object) world_->removeCollisionObject(e->object.get());
    e->owner->entry_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->in_world) world_->removeRigidBody(b->body.get());
    b->owner->entry_ = nullptr;
  }
}

void bullet_world::guard() const {
  // step() raises stepping_ around stepSimulation, so a change attempted from inside it throws
  // instead of altering lists Bullet is walking.
  if (stepping_) throw std::logic_error("the physics world cannot change while it steps");
}

// --- registration ---------------------------------------------------------------------------

void bullet_world::add(collider& c) {
  guard();
  if (c.entry_) return;
  // Zero means no id yet. The id survives remove(), so a collider added again returns to its old
  // place: with 1, 2, 3 registered, taking 2 out and back puts it between 1 and 3. That is why the
  // insertion below searches instead of appending.
  if (c.id_ == 0) c.id_ = next_collider_id_++;
  auto e = std::make_unique<collider_entry>();
  e->owner = &c;
  e->xf = &c.get_transform();
  c.entry_ = e.get();
  auto it = std::lower_bound(colliders_.begin(), colliders_.end(), c.id_,
                             [](const auto& p, std::uint32_t id) { return p->owner->id() < id; });
  colliders_.insert(it, std::move(e));
  pending_ = true;
}

void bullet_world::remove(collider& c) {
  guard();
  collider_entry* e = c.entry_;
  if (!e) return;
  // Must come before the record is erased, since the Bullet world and the home body may still
  // refer to its object and shape.
  unbuild_collider(*e);
  c.entry_ = nullptr;
  auto it = std::find_if(colliders_.begin(), colliders_.end(),
                         [e](const auto& p) { return p.get() == e; });
  if (it != colliders_.end()) colliders_.erase(it);
}

void bullet_world::add(rigid_body& b) {
  guard();
  if (b.entry_) return;
  auto e = std::make_unique<body_entry>();
  e->world = this;
  e->owner = &b;
  e->xf = &b.get_transform();
  b.entry_ = e.get();
  bodies_.push_back(std::move(e));
  pending_ = true;
}

void bullet_world::remove(rigid_body& b) {
  guard();
  body_entry* e = b.entry_;
  if (!e) return;
  // The simulated velocities are saved in the component, angular in degrees, and build_body()
  // starts from them if the body is added again. A kinematic body's stored values are left alone.
  if (e->body && !e->kinematic) {
    b.velocity_ = from_bt(e->body->getLinearVelocity());
    b.angular_velocity_ = from_bt(e->body->getAngularVelocity()) * rad2deg;
  }
  // The members become unbuilt; with entry_ cleared below, find_home() passes over this body and
  // the next prepare() gives them another home or makes them static.
  release_members(*e);
  b.entry_ = nullptr;
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [e](const auto& p) { return p.get() == e; });
  if (it != bodies_.end()) bodies_.erase(it);
}

void bullet_world::mark_dirty(collider& c) {
  // An unregistered component needs no flag, because building reads its current settings.
  if (!c.entry_) return;
  c.entry_->dirty = true;
  pending_ = true;
}

void bullet_world::mark_dirty(rigid_body& b) {
  if (!b.entry_) return;
  b.entry_->dirty = true;
  pending_ = true;
}

void bullet_world::set_gravity(vec3 g) {
  guard();
  gravity_ = g;
  world_->setGravity(to_bt(g));
  for (auto& b : bodies_)
    if (b->body && !b->gravity) b->body->setGravity(btVector3(0, 0, 0));
}

// --- building -------------------------------------------------------------------------------

body_entry* bullet_world::find_home(const collider& c) const {
  // Starts at the collider's own object and climbs, so the nearest registered body wins. Bodies
  // without an entry are passed over, and null means the collider is static.
  for (const transform* t = &c.get_transform(); t; t = t->parent())
    for (const auto& comp : t->object().components())
      if (auto* rb = dynamic_cast<rigid_body*>(comp.get()); rb && rb->entry_) return rb->entry_;
  return nullptr;
}

void bullet_world::prepare() {
  if (!pending_) return;
  guard();
  // Cleared before the work because unbuild_collider() raises it again during rebuilds; the cost
  // is one more scan on the next call.
  pending_ = false;
  // Bodies go before colliders: build_collider() attaches to a home that must already have its
  // Bullet body, and a new body may unbuild colliders beneath it, which the next loop then builds
  // again.
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    if (!bodies_[i]->built) build_body(*bodies_[i]);
  for (auto& e : colliders_) {
    if (!e->built) {
      build_collider(*e);
    } else if (e->dirty) {
      reconcile(*e);
    }
  }
  for (auto& b : bodies_)
    if (b->dirty) apply_settings(*b);
  finish_bodies();
}

void bullet_world::finish_bodies() {
  for (auto& b : bodies_) {
    if (!b->built) continue;
    // Members only flag their body, so ten colliders joining at once cost one rebuild. It runs
    // before the body is added because the broadphase mask depends on whether there are members.
    if (b->shape_dirty) rebuild_body_shape(*b);
    if (!b->in_world) add_body_to_world(*b);
  }
}

void bullet_world::build_body(body_entry& b) {
  b.shape = std::make_unique<btEmptyShape>();
  // With no motion state, poses pass only through the world transform. The mass and inertia given
  // here are placeholders that apply_settings() replaces.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.shape.get(), btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(int(owner_kind::body));
  b.body->setWorldTransform(to_bt(b.xf->position(), b.xf->rotation()));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.stamp = b.xf->change_stamp();
  b.built = true;
  b.shape_dirty = true;
  // The first settings always apply.
  b.kinematic = !b.owner->settings_.is_kinematic;
  apply_settings(b);
  // Has to follow apply_settings(), which sees the inverted flag as a change of kind and zeroes
  // the velocities.
  if (!b.kinematic) {
    b.body->setLinearVelocity(to_bt(b.owner->velocity_));
    b.body->setAngularVelocity(to_bt(b.owner->angular_velocity_ * deg2rad));
  }
  rehome_subtree(b);
}

// Colliders already built under a new body now belong to it (or to a body below it).
void bullet_world::rehome_subtree(body_entry& b) {
  for (const Ref<collider>& r : b.owner->object().get_components_in_children<collider>()) {
    collider_entry* e = r->entry_;
    // Only unbuilds; the collider loop in prepare() builds them again. Colliders below a nested
    // body find the same home as before and stay as they are.
    if (e && e->built && find_home(*r) != e->home) unbuild_collider(*e);
  }
}

void bullet_world::build_collider(collider_entry& e) {
  collider& c = *e.owner;
  // These copies are the reference that reconcile(), push_body() and push_standalone() compare
  // with later, so they must match what the shape is built from.
  e.home = find_home(c);
  e.trigger = c.is_trigger();
  e.applied = c.shape();
  e.center = c.center();
  e.parent = e.xf->parent();
  e.scale = e.xf->lossy_scale();
  e.stamp = e.xf->change_stamp();
  e.built = true;
  e.dirty = false;
  detail::build_shape(e, e.scale);
  // The entry still counts as built, so prepare() does not retry it each time; a dirty flag or the
  // mesh check in sync_for_step() leads to reconcile(), which does once the shape settings differ.
  if (!e.shape) {
    e.home = nullptr;  // nothing to simulate (a mesh collider without a mesh)
    return;
  }
  // Static solids and all triggers get an object of their own. A solid with a home gets none: it
  // lives in the body's shape, which finish_bodies() must rebuild after this call.
  if (e.trigger || !e.home) build_standalone(e);
  if (!e.home) return;
  if (e.trigger) {
    insert_by_id(e.home->triggers, &e);
  } else {
    insert_by_id(e.home->members, &e);
    e.home->shape_dirty = true;
  }
}

void bullet_world::build_standalone(collider_entry& e) {
  e.object = e.trigger ? std::make_unique<btGhostObject>() : std::make_unique<btCollisionObject>();
  btCollisionObject& o = *e.object;
  o.setCollisionShape(e.shape.get());
  o.setWorldTransform(to_bt(member_position(e), e.xf->rotation()));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  o.setUserPointer(&e);
  o.setUserIndex(int(owner_kind::collider));
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                      (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  if (e.trigger) {
    const bool carried = e.home != nullptr;
    world_->addCollisionObject(&o, carried ? group_body_trigger : group_trigger,
                               carried ? mask_all : mask_trigger);
    if (carried && e.home->body) {
      // Keeps a carried trigger from reporting its own body. Each side stores a pointer to the
      // other, so unbuild_collider() clears both before either is freed.
      o.setIgnoreCollisionCheck(e.home->body.get(), true);
      e.home->body->setIgnoreCollisionCheck(&o, true);
    }
  } else {
    // Asleep, so that resting bodies on it are not tested again until they move.
    o.setActivationState(ISLAND_SLEEPING);
    world_->addCollisionObject(&o, group_static, mask_static);
  }
}

// Bodies asleep on something that moves or goes would otherwise hang in the air.
void bullet_world::wake_touching(const btCollisionObject& o) {
  // Relies on the contact manifolds Bullet still holds, so it has to run before the object is
  // removed or its pairs are dropped.
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == &o   ? m->getBody1()
                                     : m->getBody1() == &o ? m->getBody0()
                                                           : nullptr;
    if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void bullet_world::unbuild_collider(collider_entry& e) {
  if (e.object) {
    // Triggers support nothing, so only a solid has to wake its neighbours.
    if (!e.trigger) wake_touching(*e.object);
    if (e.home && e.home->body) {
      e.object->setIgnoreCollisionCheck(e.home->body.get(), false);
      e.home->body->setIgnoreCollisionCheck(e.object.get(), false);
    }
    world_->removeCollisionObject(e.object.get());
    e.object.reset();
  }
  // The link is cut and the list updated first, so that the rebuild below no longer includes this
  // collider.
  if (body_entry* home = e.home) {
    e.home = nullptr;
    if (e.trigger) {
      erase_one(home->triggers, &e);
    } else {
      erase_one(home->members, &e);
      // Its compound points at this shape: rebuild before the shape goes.
      if (home->built) rebuild_body_shape(*home);
    }
  }
  e.shape.reset();
  e.built = false;
  pending_ = true;
}

void bullet_world::release_members(body_entry& b) {
  remove_body_from_world(b);
  // Loops over a copy because unbuild_collider() erases each trigger from b.triggers.
  for (collider_entry* t : std::vector<collider_entry*>(b.triggers)) unbuild_collider(*t);
  // Detached by hand: unbuild_collider() would rebuild the shape of the departing body once for
  // each member.
  for (collider_entry* m : b.members) {
    m->home = nullptr;
    m->shape.reset();
    m->built = false;
  }
  b.members.clear();
  pending_ = true;
}

void bullet_world::reconcile(collider_entry& e) {
  e.dirty = false;
  const collider& c = *e.owner;
  // A setter that wrote the same value back ends here without a rebuild. Scale and parent are not
  // compared; the push functions watch those.
  if (c.is_trigger() == e.trigger && c.center() == e.center && c.shape() == e.applied) return;
  unbuild_collider(e);
  build_collider(e);
}

void bullet_world::rebuild_body_shape(body_entry& b) {
  b.shape_dirty = false;
  // Read from the shape Bullet currently has, since b.members may already have changed.
  const bool was_empty = !b.body->getCollisionShape() ||
                         b.body->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE;
  // A body that gains or loses its last collider changes its broadphase mask: re-add it.
  const bool readd = b.in_world && was_empty != b.members.empty();
  if (readd) remove_body_from_world(b);
  std::unique_ptr<btCollisionShape> fresh;
  btCollisionShape* use = nullptr;
  b.offset = vec3{0};
  b.remote_members = false;
  // The collider keeps ownership of the shape here and b.shape ends up null. With centre (0, 1, 0)
  // and scale 2, the offset is (0, 2, 0): the Bullet origin sits 2 units up the body's own y axis,
  // and write_pose() takes that off again.
  if (b.members.size() == 1 && b.members[0]->xf == b.xf) {
    // A lone collider on the body's own object: the body is that shape, centred on it.
    collider_entry& m = *b.members[0];
    use = m.shape.get();
    b.offset = m.center * m.scale;
  } else if (b.members.empty()) {
    fresh = std::make_unique<btEmptyShape>();
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, int(b.members.size()));
    const vec3 origin = b.xf->position();
    const quat inv = inverse(b.xf->rotation());
    for (collider_entry* m : b.members) {
      // Poses are taken in the body's unscaled frame, as scale is already baked into each member's
      // shape. They are also kept for moved_in_body() to compare with.
      m->rel_position = inv * (member_position(*m) - origin);
      m->rel_rotation = inv * m->xf->rotation();
      compound->addChildShape(to_bt(m->rel_position, m->rel_rotation), m->shape.get());
      if (m->xf != b.xf) b.remote_members = true;
      m->stamp = m->xf->change_stamp();
    }
    fresh = std::move(compound);
  }
  if (!use) use = fresh.get();
  if (b.in_world) wake_touching(*b.body);
  b.body->setCollisionShape(use);
  // Cached pairs hold collision algorithms chosen for the old shape; dropping them makes Bullet
  // choose again.
  if (b.in_world) world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
      b.body->getBroadphaseHandle(), dispatcher_.get());
  if (b.shape) retired_shapes_.push_back(std::move(b.shape));
  b.shape = std::move(fresh);
  if (!b.kinematic) {
    btVector3 inertia(0, 0, 0);
    if (b.members.empty()) {
      // An empty shape has no volume to take an inertia from. Mass 10 gives 0.4 * 10 * 0.25 = 1
      // about each axis.
      const float i = 0.4f * b.mass * 0.25f;  // a solid ball of diameter 1
      inertia.setValue(i, i, i);
    } else {
      use->calculateLocalInertia(b.mass, inertia);
    }
    b.body->setMassProps(b.mass, inertia);
    b.body->updateInertiaTensor();
  }
  const btTransform pose = to_bt(b.xf->position() + b.xf->rotation() * b.offset, b.xf->rotation());
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  if (!b.kinematic) b.body->activate(true);
  if (readd) add_body_to_world(b);
  if (b.in_world) world_->updateSingleAabb(b.body.get());
  // The body points at its new shape by now, so the shapes set aside here and in push_body() can
  // be freed.
  retired_shapes_.clear();
}

// Whether a member on another object than its body's no longer sits where the shape has it.
bool bullet_world::moved_in_body(const collider_entry& m, const body_entry& b) const {
  // An equal stamp settles it cheaply. A new stamp proves nothing, since moving the body also
  // moves its children, so the relative pose is worked out again.
  if (m.xf == b.xf || m.xf->change_stamp() == m.stamp) return false;
  const quat inv = inverse(b.xf->rotation());
  const vec3 p = inv * (member_position(m) - b.xf->position());
  const quat r = inv * m.xf->rotation();
  constexpr float tolerance = 1e-5f;
  // The tolerance absorbs rounding from the inverse. q and -q are the same rotation, hence the
  // inner abs; the dot product is the cosine of half the angle, so 1e-5 corresponds to about half
  // a degree.
  return glm::length(p - m.rel_position) > tolerance ||
         std::abs(std::abs(glm::dot(r, m.rel_rotation)) - 1.0f) > tolerance;
}

void bullet_world::add_body_to_world(body_entry& b) {
  if (b.in_world) return;
  int group = b.kinematic ? group_kinematic : group_dynamic;
  int mask = b.kinematic ? mask_kinematic : mask_all;
  // With mask 0 a body without solid colliders pairs with nothing, yet it is still simulated.
  if (b.members.empty()) mask = 0;
  world_->addRigidBody(b.body.get(), group, mask);
  b.in_world = true;
}

void bullet_world::remove_body_from_world(body_entry& b, bool wake) {
  if (!b.in_world) return;
  // Comes first because removal discards the manifolds that wake_touching() reads.
  if (wake) wake_touching(*b.body);
  world_->removeRigidBody(b.body.get());
  b.in_world = false;
}

void bullet_world::apply_settings(body_entry& b) {
  b.dirty = false;
  const rigid_body& o = *b.owner;
  float mass = o.settings_.mass;
  // The negated comparison catches NaN along with zero and negative masses.
  if (!(mass > 0) || !std::isfinite(mass)) {
    if (mass != b.mass)
      log::warning("Rigidbody on '" + o.object().path() + "': mass " + std::to_string(mass) +
                   " is not a positive number; using 0.0000001");
    // Bullet treats mass 0 as static, so a dynamic body needs some positive mass.
    mass = 1e-7f;
  }
  const float dt = last_dt_;
  // dt belongs to the comparison because the damping is computed from it.
  if (mass == b.mass && o.settings_.drag == b.drag && o.settings_.angular_drag == b.angular_drag && dt == b.dt &&
      o.settings_.is_kinematic == b.kinematic && o.settings_.use_gravity == b.gravity && o.settings_.freeze_rotation == b.freeze)
    return;
  // Bullet takes the group, mask and static or moving role when a body is added, so a change of
  // kind means taking it out and adding it again at the end.
  const bool switch_kind = o.settings_.is_kinematic != b.kinematic;
  const bool was_in = b.in_world;
  // A body frozen where it lies still holds up what rests on it; one set free may fall.
  if (switch_kind) remove_body_from_world(b, !o.settings_.is_kinematic);
  b.mass = mass;
  b.drag = o.settings_.drag;
  b.angular_drag = o.settings_.angular_drag;
  b.dt = dt;
  b.kinematic = o.settings_.is_kinematic;
  b.gravity = o.settings_.use_gravity;
  b.freeze = o.settings_.freeze_rotation;

  btRigidBody& rb = *b.body;
  const btVector3 zero(0, 0, 0);
  if (b.kinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0, zero);
    rb.setLinearVelocity(zero);
    rb.setAngularVelocity(zero);
    // Bullet derives a kinematic body's velocity from its motion only while it is not asleep.
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    // While the shape is stale the ball's inertia stands in, and rebuild_body_shape() sets the
    // real one.
    if (b.members.empty() || !rb.getCollisionShape() || b.shape_dirty) {
      const float i = 0.4f * mass * 0.25f;
      inertia.setValue(i, i, i);
    } else {
      rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    rb.setMassProps(mass, inertia);
    if (switch_kind) {
      // Bullet derives a kinematic body's velocity from the motion code gave it; a body let go
      // starts at rest unless code sets its velocity.
      rb.setLinearVelocity(zero);
      rb.setAngularVelocity(zero);
      // Forced because the plain setter does not leave DISABLE_DEACTIVATION, the state a kinematic
      // body is in.
      rb.forceActivationState(ACTIVE_TAG);
      rb.setDeactivationTime(0);
    }
  }
  rb.updateInertiaTensor();
  rb.setDamping(to_damping(b.drag, dt), to_damping(b.angular_drag, dt));
  rb.setAngularFactor(b.freeze ? 0.0f : 1.0f);
  // A zero factor blocks new spin but does not stop the spin the body already has.
  if (b.freeze) rb.setAngularVelocity(zero);
  if (b.gravity) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(to_bt(gravity_));
  } else {
    // Without this flag, adding the body to the world would give it the world's gravity again.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(zero);
  }
  if (switch_kind && was_in) add_body_to_world(b);
}

// --- keeping in step with the scene ---------------------------------------------------------

bool bullet_world::anything_moved() {
  if (!probe_works_) return true;
  // If the last stamp was 40 and this write gets 41, nobody else wrote; 43 means two other writes.
  // Each call moves the baseline, so the caller must handle everything that moved.
  const std::uint64_t s = bump(*probe_);
  const bool moved = s != probe_stamp_ + 1;
  probe_stamp_ = s;
  return moved;
}

void bullet_world::settle_probe() {
  // Sets the baseline past the writes made so far, so moves by code have to be pushed before this
  // runs.
  if (probe_works_) probe_stamp_ = bump(*probe_);
}

void bullet_world::sync_for_query() {
  guard();
  prepare();
  push_moved();
  if (bounds_stale_) {
    // After a step the bounds tree still has the poses from before it, for the bodies the step
    // moved: the awake dynamic ones (kinematic bodies and colliders move only when pushed).
    for (auto& b : bodies_)
      if (b->in_world && !b->kinematic && b->body->isActive()) world_->updateSingleAabb(b->body.get());
    bounds_stale_ = false;
  }
}

void bullet_world::sync_for_step(float dt) {
  guard();
  const bool new_dt = dt != last_dt_;
  // Set before prepare() so that bodies built there compute their damping for this step's length.
  last_dt_ = dt;
  prepare();
  // Setters and field visits flag what they change; a mesh collider follows its MeshFilter,
  // whose mesh can be swapped under it, and drag depends on the step's length.
  for (auto& e : colliders_)
    if (e->built && e->applied.kind == shape_kind::mesh) reconcile(*e);
  if (new_dt)
    for (auto& b : bodies_)
      if (b->built) apply_settings(*b);
  // Needed even when nothing moved: reconcile() may have left a body's shape stale, and
  // push_moved() can return before its own call.
  finish_bodies();
  push_moved();
}

void bullet_world::push_moved() {
  if (!anything_moved()) return;
  // Reparented members are collected first and rebuilt after the loops, because rebuilding edits
  // the member lists being walked. A new parent can mean another home.
  std::vector<collider_entry*>& moved = rebuild_scratch_;
  moved.clear();
  for (auto& b : bodies_) {
    if (!b->built) continue;
    if (b->xf->change_stamp() != b->stamp) {
      push_body(*b);
    } else if (b->remote_members) {
      for (collider_entry* m : b->members) {
        if (moved_in_body(*m, *b)) b->shape_dirty = true;
        m->stamp = m->xf->change_stamp();
      }
    }
    for (collider_entry* m : b->members)
      if (m->xf != b->xf && m->xf->parent() != m->parent) moved.push_back(m);
  }
  for (auto& e : colliders_)
    if (e->object && e->xf->change_stamp() != e->stamp) push_standalone(*e);
  for (collider_entry* m : moved) {
    unbuild_collider(*m);
    build_collider(*m);
  }
  finish_bodies();
}

void bullet_world::push_body(body_entry& b) {
  b.stamp = b.xf->change_stamp();
  for (collider_entry* m : b.members) {
    const vec3 s = m->xf->lossy_scale();
    if (s != m->scale) {
      m->scale = s;
      // The body, or its compound, still points at the old shape, so it is kept until
      // rebuild_body_shape() has replaced it.
      retired_shapes_.push_back(std::move(m->shape));
      detail::build_shape(*m, s);
      b.shape_dirty = true;
    } else if (moved_in_body(*m, b)) {
      b.shape_dirty = true;
    }
    m->stamp = m->xf->change_stamp();
  }
  if (b.shape_dirty) {
    rebuild_body_shape(b);  // also places the body
  } else {
    const btTransform pose = to_bt(b.xf->position() + b.xf->rotation() * b.offset, b.xf->rotation());
    // Code that writes a kinematic body's pose again unchanged (an animation at rest) costs Bullet
    // nothing; a dynamic body written to is woken whatever the pose.
    if (b.kinematic && same_pose(pose, b.body->getWorldTransform())) return;
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose, and Bullet gets its velocity from the
    // difference. A dynamic body is teleported, so both poses are set and the jump adds no speed.
    if (!b.kinematic) {
      b.body->setInterpolationWorldTransform(pose);
      b.body->activate(true);
    }
  }
  if (b.in_world) world_->updateSingleAabb(b.body.get());
}

void bullet_world::push_standalone(collider_entry& e) {
  e.stamp = e.xf->change_stamp();
  // Scale is baked into the shape, and a new parent may bring the collider under another body, so
  // either one needs a full rebuild.
  if (e.xf->parent() != e.parent || e.xf->lossy_scale() != e.scale) {
    unbuild_collider(e);
    build_collider(e);
    return;
  }
  const btTransform pose = to_bt(member_position(e), e.xf->rotation());
  // Written again where it already is (a trigger on an animated bone at rest): nothing moved.
  if (same_pose(pose, e.object->getWorldTransform())) return;
  if (!e.trigger) wake_touching(*e.object);
  e.object->setWorldTransform(pose);
  world_->updateSingleAabb(e.object.get());
}

void bullet_world::step(float dt) {
  guard();
  last_dt_ = dt;
  // Saved before the solver changes it, so that the speed a body had going into a collision can
  // still be read.
  for (auto& b : bodies_)
    if (b->in_world) b->pre_step_velocity = from_bt(b->body->getLinearVelocity());
  stepping_ = true;
  // One substep at most, with a fixed length equal to dt, makes each call advance exactly one step
  // with no remainder to interpolate.
  world_->stepSimulation(dt, 1, dt);
  stepping_ = false;
  write_back();
  bounds_stale_ = true;
}

void bullet_world::write_back() {
  for (auto& b : bodies_)
    if (b->in_world && !b->kinematic && b->body->isActive()) write_pose(*b);
  // A parent's pose moves its child bodies along: put them back where the simulation has them.
  for (std::size_t pass = 0; pass < bodies_.size(); ++pass) {
    bool again = false;
    for (auto& b : bodies_)
      if (b->in_world && !b->kinematic && b->xf->change_stamp() != b->stamp) {
        write_pose(*b);
        again = true;
      }
    if (!again) break;
  }
  settle_probe();
}

void bullet_world::write_pose(body_entry& b) {
  const btTransform& t = b.body->getWorldTransform();
  const quat r = from_bt(t.getRotation());
  // Inverse of the placement in rebuild_body_shape(): with offset (0, 2, 0), no rotation and a
  // Bullet origin at y = 5, the transform goes to y = 3.
  b.xf->set_position_and_rotation(from_bt(t.getOrigin()) - r * b.offset, r);
  // Read after the write, so that push_moved() does not take this pose for one set by code and
  // wake the body.
  b.stamp = b.xf->change_stamp();
  if (b.remote_members)
    for (collider_entry* m : b.members) m->stamp = m->xf->change_stamp();
}

}  // namespace engine
