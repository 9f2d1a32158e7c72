/*
 * Runs one scene's 3D physics on top of a Bullet backend and turns touching shapes into trigger
 * and collision callbacks. Each step syncs, advances and gathers in that order, folds the gathered
 * touches into one entry per pair, lets the tracker turn those pairs into events, and then drains
 * the event queue. Removing a collider feeds the same queue, so exits caused inside a callback
 * join the drain already running. Ray and sphere queries go straight to the backend once the
 * trigger choice is resolved.
 */
#include "platform/physics/physics_world.hpp"

#include <array>

#include "platform/physics/bullet_world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene.hpp"

namespace engine {
namespace {

// Clearing the flag in the destructor covers every way out of the drain, an exception included; a
// flag left set would make each later deliver_queue return at once.
struct delivering_scope {
  explicit delivering_scope(bool& f) : flag(f) { flag = true; }
  ~delivering_scope() { flag = false; }
  bool& flag;
};

}  // namespace

// The reserves only avoid early reallocations; the vectors still grow past these sizes.
physics_world::physics_world(scene& s) : scene_(s), backend_(std::make_unique<bullet_world>(s)) {
  tracker_.reserve(256);
  now_.reserve(256);
  events_.reserve(256);
  scratch_.contacts.reserve(16);
}

// Defined here because the header only forward-declares bullet_world, and unique_ptr needs the
// complete type to delete it.
physics_world::~physics_world() = default;

physics_world& physics_world::of(scene& s) {
  if (auto* w = s.system<physics_world>()) return *w;
  return s.add_system(std::make_unique<physics_world>(s));
}

vec3 physics_world::gravity() const { return backend_->gravity(); }
void physics_world::set_gravity(vec3 g) { backend_->set_gravity(g); }

void physics_world::add(collider& c) { backend_->add(c); }

// The queue length is noted first so that a silent removal can cut off just the exits that forget
// appended, leaving events queued earlier in place. The collider leaves the backend before
// delivery, so exit callbacks already run against a simulation without it.
void physics_world::remove(collider& c, bool deliver) {
  const std::size_t queued = events_.size();
  if (c.id() != 0) tracker_.forget(c.id(), events_);
  backend_->remove(c);
  if (deliver) {
    deliver_queue();
  } else {
    events_.resize(queued);
  }
}

void physics_world::add(rigid_body& b) { backend_->add(b); }
void physics_world::remove(rigid_body& b) { backend_->remove(b); }

void physics_world::frame_end(scene&) { backend_->sync_for_query(); }

void physics_world::physics_step(scene&, float dt) {
  backend_->sync_for_step(dt);
  backend_->step(dt);
  const detail::contact_buffer& contacts = backend_->gather();
  now_.clear();
  const auto& touches = contacts.touches;
  // Touches with the same key must be adjacent: each run becomes one pair, its kind and owners
  // taken from the first touch, whose index is kept as the source. Keys A, A, B give two pairs
  // with sources 0 and 2.
  for (std::size_t i = 0; i < touches.size();) {
    const detail::touch& t = touches[i];
    now_.push_back({t.key, t.trigger ? contact_kind::trigger : contact_kind::collision, t.a->owner,
                    t.b->owner, std::uint32_t(i)});
    while (i < touches.size() && touches[i].key == t.key) ++i;
  }
  tracker_.update(now_, events_);
  deliver_queue();
}

void physics_world::deliver_queue() {
  if (delivering_) return;  // the running loop reaches what was appended
  delivering_scope scope(delivering_);
  // Callbacks may append to events_, so the size is read again on each pass and the event is
  // copied: a reference would dangle if the vector reallocated. Clearing waits until the loop has
  // reached the end.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const contact_event e = events_[i];
    deliver(e);
  }
  events_.clear();
}

void physics_world::deliver(const contact_event& e) {
  // The downcast relies on physics_step filling the pairs with the owners of 3D touches.
  auto& a = static_cast<collider&>(*e.pair.a);
  auto& b = static_cast<collider&>(*e.pair.b);
  if (e.pair.kind == contact_kind::trigger) {
    deliver_trigger(a, b, e.phase);
    deliver_trigger(b, a, e.phase);
  } else {
    deliver_collision(a, b, e, false);
    deliver_collision(b, a, e, true);
  }
}

namespace {

// The receiver's object, then the object of the body carrying it (if another).
std::array<game_object*, 2> receiving_objects(collider& receiver) {
  // The second slot stays null when no body carries the collider or the body sits on the same
  // object, so that object's components are not called twice for one event.
  std::array<game_object*, 2> targets = {&receiver.object(), nullptr};
  if (rigid_body* body = bullet_world::carrier(receiver); body && &body->object() != targets[0])
    targets[1] = &body->object();
  return targets;
}

bool receives(const component& c, unsigned kind) {
  return c.is_active_and_enabled() && !c.destroy_pending() && c.handles_contacts(kind);
}

}  // namespace

// Every live component of the receiving objects whose type handles this kind of event. The
// index walk reads the list as it is when it gets there, so a component added, disabled or
// destroyed by an earlier callback is seen as it was before the filter.
template <class F>
void physics_world::for_each_receiver(collider& receiver, unsigned kind, F&& f) {
  // The receiving objects are worked out once, before the first callback, and an object's active
  // state is tested once before its components are walked. The component's own state is tested
  // just before its call.
  for (game_object* o : receiving_objects(receiver)) {
    if (!o || !o->active_in_hierarchy()) continue;
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      component& c = *o->components()[i];
      if (receives(c, kind)) scene_.dispatch([&] { f(c); });
    }
  }
}

// Applies the same filter as for_each_receiver but stops at the first match and calls nothing.
bool physics_world::has_receiver(collider& receiver, unsigned kind) {
  for (game_object* o : receiving_objects(receiver)) {
    if (!o || !o->active_in_hierarchy()) continue;
    for (const auto& c : o->components())
      if (receives(*c, kind)) return true;
  }
  return false;
}

void physics_world::deliver_trigger(collider& receiver, collider& other, contact_phase phase) {
  for_each_receiver(receiver, component::trigger_events, [&](component& c) {
    switch (phase) {
      case contact_phase::enter:
        c.on_trigger_enter(other);
        break;
      case contact_phase::stay:
        c.on_trigger_stay(other);
        break;
      case contact_phase::exit:
        c.on_trigger_exit(other);
        break;
    }
  });
}

void physics_world::deliver_collision(collider& receiver, collider& other, const contact_event& e,
                                      bool flip) {
  // Nobody to tell: the event's record is not worth building.
  if (!has_receiver(receiver, component::collision_events)) return;
  // One record is reused for every collision event. Callbacks get a reference to it, and the next
  // delivery overwrites it, so its contents hold only during the call.
  scratch_.collider = Ref<collider>(other);
  scratch_.rigidbody = Ref<rigid_body>(bullet_world::carrier(other));
  scratch_.object = Ref<game_object>(other.object());
  // Velocity of the other side as seen from the receiver: with the other at (3,0,0) and the
  // receiver at (1,0,0) it is (2,0,0), and (-2,0,0) when the roles swap.
  scratch_.relative_velocity =
      bullet_world::carried_velocity(other) - bullet_world::carried_velocity(receiver);
  scratch_.contacts.clear();
  // An exit has no touches in the current step, so its contact list stays empty.
  if (e.phase != contact_phase::exit) {
    // The step's contact data is still there: nothing gathers again until the next step.
    const detail::contact_buffer& buf = backend_->contacts();
    // Starts at the pair's first touch and runs while the key matches, collecting the points of
    // the whole run that physics_step folded into one pair.
    for (std::size_t k = e.pair.source; k < buf.touches.size() && buf.touches[k].key == e.pair.key; ++k) {
      const detail::touch& t = buf.touches[k];
      for (std::uint32_t p = t.first; p < t.first + t.count; ++p) {
        contact_point cp = buf.points[p];
        // Points are stored once per pair, so the second receiver gets the normal reversed; the
        // copy keeps the buffer intact for other readers.
        if (flip) cp.normal = -cp.normal;
        scratch_.contacts.push_back(cp);
      }
    }
  }
  for_each_receiver(receiver, component::collision_events, [&](component& c) {
    switch (e.phase) {
      case contact_phase::enter:
        c.on_collision_enter(scratch_);
        break;
      case contact_phase::stay:
        c.on_collision_stay(scratch_);
        break;
      case contact_phase::exit:
        c.on_collision_exit(scratch_);
        break;
    }
  });
}

// An explicit hit or ignore overrides the world's flag; only world_setting consults it.
bool physics_world::sees_triggers(query_triggers t) const {
  return t == query_triggers::world_setting ? queries_hit_triggers_ : t == query_triggers::hit;
}

bool physics_world::raycast(vec3 origin, vec3 direction, raycast_hit& hit, float max_distance,
                            layer_mask mask, query_triggers triggers) {
  // Cleared first so that a miss does not leave an earlier result in a struct the caller reuses.
  hit = {};
  return backend_->raycast(origin, direction, max_distance, mask, sees_triggers(triggers), hit);
}

std::vector<raycast_hit> physics_world::raycast_all(vec3 origin, vec3 direction, float max_distance,
                                                    layer_mask mask, query_triggers triggers) {
  std::vector<raycast_hit> out;
  backend_->raycast_all(origin, direction, max_distance, mask, sees_triggers(triggers), out);
  return out;
}

void physics_world::raycast_fan(vec3 origin, std::span<const vec3> ends, std::span<float> distances,
                                layer_mask mask, query_triggers triggers) {
  backend_->raycast_fan(origin, ends, mask, sees_triggers(triggers), distances);
}

std::vector<collider*> physics_world::overlap_sphere(vec3 centre, float radius, layer_mask mask,
                                                     query_triggers triggers) {
  std::vector<collider*> out;
  backend_->overlap_sphere(centre, radius, mask, sees_triggers(triggers), out);
  return out;
}

// Like the other free queries, this goes through of(), so querying a scene that has no physics
// world yet creates one.
bool raycast(scene& s, vec3 origin, vec3 direction, raycast_hit& hit, float max_distance,
             layer_mask mask, query_triggers triggers) {
  return physics_world::of(s).raycast(origin, direction, hit, max_distance, mask, triggers);
}

bool raycast(scene& s, vec3 origin, vec3 direction, float max_distance, layer_mask mask,
             query_triggers triggers) {
  raycast_hit hit;
  return physics_world::of(s).raycast(origin, direction, hit, max_distance, mask, triggers);
}

std::vector<raycast_hit> raycast_all(scene& s, vec3 origin, vec3 direction, float max_distance,
                                     layer_mask mask, query_triggers triggers) {
  return physics_world::of(s).raycast_all(origin, direction, max_distance, mask, triggers);
}

std::vector<collider*> overlap_sphere(scene& s, vec3 centre, float radius, layer_mask mask,
                                      query_triggers triggers) {
  return physics_world::of(s).overlap_sphere(centre, radius, mask, triggers);
}

}  // namespace engine
