/*
 * Finds overlapping 2D colliders at each physics step and tells both sides through trigger
 * callbacks. A step takes a box for each registered collider, sweeps the boxes along x and gives
 * the sorted pairs to the tracker, whose events wait in events_ for deliver_queue(). remove() uses
 * the same queue for the exits of a leaving collider. The point queries read the colliders'
 * current bounds instead of the step's boxes and rank hits by scene order.
 */
#include "platform/physics/physics_2d_world.hpp"

#include <algorithm>

#include "platform/physics/collider_2d.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/scene/scene.hpp"

namespace engine {
namespace {

// The destructor clears the flag on every way out, including an exception, so later deliveries are
// not blocked.
struct delivering_scope {
  explicit delivering_scope(bool& f) : flag(f) { flag = true; }
  ~delivering_scope() { flag = false; }
  bool& flag;
};

// Ancestors from the root down to t.
void chain(const transform& t, std::vector<const transform*>& out) {
  out.clear();
  for (const transform* p = &t; p; p = p->parent()) out.push_back(p);
  std::reverse(out.begin(), out.end());
}

int index_among_siblings(const scene& s, const transform& t) {
  const auto& list = t.parent() ? t.parent()->children() : s.root_transforms();
  return int(std::find(list.begin(), list.end(), &t) - list.begin());
}

int component_index(const collider_2d& c) {
  const auto& list = c.object().components();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &c) return int(i);
  return -1;
}

// Whether a comes before b in scene order (depth first, children in child order).
bool before(const scene& s, const collider_2d& a, const collider_2d& b) {
  const transform& ta = a.get_transform();
  const transform& tb = b.get_transform();
  if (&ta == &tb) return component_index(a) < component_index(b);
  std::vector<const transform*> ca, cb;
  chain(ta, ca);
  chain(tb, cb);
  // Skips the shared ancestors; the first two that differ are siblings, or both roots, and their
  // child order decides. For chains R-A-X and R-B that is A against B.
  std::size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == ca.size()) return true;  // a is an ancestor of b
  if (i == cb.size()) return false;
  return index_among_siblings(s, *ca[i]) < index_among_siblings(s, *cb[i]);
}

bool qualifies(const collider_2d& a, const component* body_a, const collider_2d& b,
               const component* body_b) {
  if (&a.object() == &b.object()) return false;
  if (body_a && body_a == body_b) return false;  // two parts of one body
  // Two solid colliders without a body on either side make no contact.
  return a.is_trigger() || b.is_trigger() || body_a || body_b;
}

bool overlaps(const engine::bounds& a, const engine::bounds& b) {
  const vec3 alo = a.min(), ahi = a.max(), blo = b.min(), bhi = b.max();
  // Touching edges count as overlap, and z is ignored.
  return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y;
}

}  // namespace

physics_2d_world::physics_2d_world(scene& s) : scene_(s) {
  colliders_.reserve(64);
  boxes_.reserve(64);
  now_.reserve(64);
  events_.reserve(64);
  tracker_.reserve(64);
}

physics_2d_world::~physics_2d_world() {
  // Colliders that outlive the world then no longer look for it in their destructors.
  for (collider_2d* c : colliders_) c->registered_ = false;
}

physics_2d_world& physics_2d_world::of(scene& s) {
  // The world is created on first use, be it an enabled collider or a point query.
  if (auto* w = s.system<physics_2d_world>()) return *w;
  return s.add_system(std::make_unique<physics_2d_world>(s));
}

void physics_2d_world::add(collider_2d& c) {
  if (c.registered_) return;
  // The id is given once and kept while disabled, so a returning collider may belong in the middle
  // of the list; hence the sorted insert below.
  if (c.id_ == 0) c.id_ = next_id_++;
  c.registered_ = true;
  auto it = std::lower_bound(colliders_.begin(), colliders_.end(), c.id_,
                             [](const collider_2d* x, std::uint32_t id) { return x->id() < id; });
  colliders_.insert(it, &c);
}

void physics_2d_world::remove(collider_2d& c, bool deliver) {
  if (!c.registered_) return;
  c.registered_ = false;
  std::erase(colliders_, &c);
  // Marks where the new exits begin: without delivery they are cut off again, while events queued
  // earlier stay.
  const std::size_t queued = events_.size();
  tracker_.forget(c.id_, events_);
  if (deliver) {
    deliver_queue();
  } else {
    events_.resize(queued);
  }
}

void physics_2d_world::physics_step(scene&, float) {
  boxes_.clear();
  for (collider_2d* c : colliders_) boxes_.push_back({c, c->attached_rigidbody(), c->bounds()});
  // Sweep along x: sorted by left edge, each box meets only those starting before its right edge.
  std::sort(boxes_.begin(), boxes_.end(), [](const box& a, const box& b) {
    const float ax = a.area.min().x, bx = b.area.min().x;
    // Equal left edges fall back to the id, which keeps the order definite.
    return ax != bx ? ax < bx : a.collider->id() < b.collider->id();
  });
  now_.clear();
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    // With x ranges 0 to 2, 1 to 3 and 2.5 to 4, the first box is tested against the second only,
    // as the third starts past 2.
    const float right = boxes_[i].area.max().x;
    for (std::size_t j = i + 1; j < boxes_.size() && boxes_[j].area.min().x <= right; ++j) {
      const box& a = boxes_[i];
      const box& b = boxes_[j];
      if (!overlaps(a.area, b.area) || !qualifies(*a.collider, a.body, *b.collider, b.body)) continue;
      const bool a_first = a.collider->id() < b.collider->id();
      // Solid pairs are recorded as triggers too, so the tracker sees no change of kind here.
      now_.push_back({pair_key(a.collider->id(), b.collider->id()), contact_kind::trigger,
                      a_first ? a.collider : b.collider, a_first ? b.collider : a.collider, 0});
    }
  }
  // The sweep finds pairs in x order, but the tracker needs key order. Each pair of boxes is
  // visited once, so the keys are unique.
  std::sort(now_.begin(), now_.end(),
            [](const contact_pair& x, const contact_pair& y) { return x.key < y.key; });
  tracker_.update(now_, events_);
  deliver_queue();
}

void physics_2d_world::deliver_queue() {
  // A callback that disables a collider gets here again through remove(). The nested call returns
  // at once, and the loop already running delivers the exits just queued.
  if (delivering_) return;
  delivering_scope scope(delivering_);
  for (std::size_t i = 0; i < events_.size(); ++i) {
    // Copied, and the size read anew each round, because callbacks may append to events_ and move
    // its storage.
    const contact_event e = events_[i];
    auto& a = static_cast<collider_2d&>(*e.pair.a);
    auto& b = static_cast<collider_2d&>(*e.pair.b);
    deliver(a, b, e.phase);
    deliver(b, a, e.phase);
  }
  events_.clear();
}

void physics_2d_world::deliver(collider_2d& receiver, collider_2d& other, contact_phase phase) {
  // The receiver's own object hears first, then its body's object if that is a different one, so
  // no object is told twice.
  game_object* targets[2] = {&receiver.object(), nullptr};
  if (rigid_body_2d* body = receiver.attached_rigidbody(); body && &body->object() != targets[0])
    targets[1] = &body->object();
  for (game_object* o : targets) {
    if (!o || !o->active_in_hierarchy()) continue;
    // Goes by index and reads the size each time, since a handler may change the component list.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      component& c = *o->components()[i];
      if (!c.is_active_and_enabled() || c.destroy_pending() || !c.handles_contacts(component::trigger_2d_events))
        continue;
      scene_.dispatch([&] {
        switch (phase) {
          case contact_phase::enter:
            c.on_trigger_enter_2d(other);
            break;
          case contact_phase::stay:
            c.on_trigger_stay_2d(other);
            break;
          case contact_phase::exit:
            c.on_trigger_exit_2d(other);
            break;
        }
      });
    }
  }
}

collider_2d* physics_2d_world::overlap_point(vec2 point, layer_mask mask) const {
  collider_2d* top = nullptr;
  // Keeps the hit that comes last in scene order, so a child wins over its parent.
  for (collider_2d* c : colliders_)
    if (mask.contains(c->layer()) && c->overlap_point(point) && (!top || before(scene_, *top, *c)))
      top = c;
  return top;
}

std::vector<collider_2d*> physics_2d_world::overlap_point_all(vec2 point, layer_mask mask) const {
  std::vector<collider_2d*> out;
  for (collider_2d* c : colliders_)
    if (mask.contains(c->layer()) && c->overlap_point(point)) out.push_back(c);
  // Sorted from first to last in scene order, so the last element is the one overlap_point() would
  // return.
  std::sort(out.begin(), out.end(),
            [this](const collider_2d* a, const collider_2d* b) { return before(scene_, *a, *b); });
  return out;
}

collider_2d* overlap_point_2d(scene& s, vec2 point, layer_mask mask) {
  return physics_2d_world::of(s).overlap_point(point, mask);
}

}  // namespace engine
