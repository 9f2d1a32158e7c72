/*
 * Keeps a forest of objects and drives their components' callbacks through creation, frames and
 * destruction. Activity flows down the tree through propagate, which hands each component to
 * go_live or go_dead; object creation, reparenting, copying and destruction all lead there once
 * the scene has started. run_frame walks flat lists taken from the tree and rebuilds them at the
 * start of a frame if the structure has changed. Destruction asked for in a started scene is
 * queued and carried out after the late callbacks. The version counters moved along the way tell
 * kept look-up answers when they are out of date.
 */
#include "platform/scene/scene.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "platform/diag/log.hpp"
#include "platform/scene/layers.hpp"
#include "platform/services/null_analytics.hpp"
#include "platform/store/key_store.hpp"

namespace engine {
namespace {

// Points references that aim inside a copied tree at the copy.
class ref_remapper final : public reference_visitor {
 public:
  explicit ref_remapper(const std::vector<std::pair<handle_target*, handle_target*>>& map)
      : map_(map) {}
  // Only a reference to something inside the copied tree is changed; one that aims outside it
  // keeps its target.
  void visit_ref(std::string_view, ref_base& r, const ref_type&) override {
    handle_target* t = r.target();
    if (!t) return;
    for (const auto& [from, to] : map_)
      if (from == t) {
        r.assign_target(to);
        return;
      }
  }

 private:
  // Held by reference, so the map must outlive the remapper.
  const std::vector<std::pair<handle_target*, handle_target*>>& map_;
};

}  // namespace

// The routines and tweens take the clock, so clock_ must stay declared before both: members are
// built in declaration order.
scene::scene(scene_services services, std::uint64_t seed)
    : services_(services), routines_(clock_), tweens_(clock_), random_(seed) {
  // Starting sizes, not limits.
  snapshot_.reserve(1024);
  sorted_scratch_.reserve(1024);
  memos_.reserve(32);  // one per type asked for; a long list would still work
  order_scratch_.reserve(1024);
  destroys_.reserve(64);
  destroy_order_.reserve(64);
  destroy_stack_.reserve(64);
}

scene::~scene() {
  // Set before any callback runs, so that disabled and destroyed callbacks can tell a teardown
  // from an ordinary destroy.
  tearing_down_ = true;
  // Disable and destroy every component while the systems still exist, then free.
  for (transform* r : std::vector<transform*>(roots_)) propagate(r->object(), false);
  for (auto& o : owned_)
    for (auto& c : o->components_)
      if (c->created_) dispatch([&] { c->on_destroyed(); });
  tweens_.clear();
  free_pools();
  roots_.clear();
  owned_.clear();
  // Left to member destruction alone, systems_ would go before the objects, since it is declared
  // after owned_.
  for (auto& sys : systems_) sys.reset();
}

// Takes ownership and links the object into the tree without running a callback. The object
// remembers its place in owned_, so release can remove it without a search.
game_object& scene::adopt(std::unique_ptr<game_object> obj, game_object* parent) {
  game_object& ref = *obj;
  ref.owned_index_ = owned_.size();
  owned_.push_back(std::move(obj));
  if (parent) {
    ref.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&ref.transform_);
    ref.template_storage_ = parent->template_storage_;
  } else {
    roots_.push_back(&ref.transform_);
  }
  structure_changed();
  return ref;
}

game_object& scene::create_object(std::string name, game_object* parent) {
  game_object& o = adopt(std::make_unique<game_object>(*this, std::move(name)), parent);
  // Before start, or under an inactive parent, the object only waits: a later propagate from above
  // brings it up.
  if (started_ && !o.template_storage_) {
    const bool parent_active = parent ? parent->active_in_hierarchy_ : true;
    if (parent_active) propagate(o, true);
  }
  return o;
}

void scene::make_template(game_object& obj) {
  if (obj.template_storage_) return;
  if (obj.active_in_hierarchy_) propagate(obj, false);
  reparent(obj, nullptr);
  // reparent has just listed the object as a root. Taking it out again keeps walks over roots_
  // from meeting it, while owned_ still holds it.
  std::erase(roots_, &obj.transform_);
  for (std::vector<game_object*> stack{&obj}; !stack.empty();) {
    game_object* o = stack.back();
    stack.pop_back();
    o->template_storage_ = true;
    for (transform* c : o->transform_.children_) stack.push_back(&c->object());
  }
  structure_changed();
}

void scene::on_component_added(game_object& obj, component& c) {
  structure_changed();
  if (started_ && obj.active_in_hierarchy_) go_live(c);
}

// The effective state needs both the object's own switch and an active parent. Switched on under
// an inactive parent, the result is still false, and propagate returns at once.
void scene::on_active_changed(game_object& obj) {
  if (!started_ || obj.template_storage_) return;
  const transform* p = obj.transform_.parent_;
  const bool parent_active = p ? p->object().active_in_hierarchy_ : true;
  propagate(obj, parent_active && obj.active_self_);
}

void scene::on_component_enabled_changed(component& c) {
  // Counted before the early return, so that lookup_version() moves even when no callback runs.
  ++enables_;
  if (!started_ || !c.owner_->active_in_hierarchy_) return;
  if (c.enabled_) {
    go_live(c);
  } else {
    go_dead(c, false);  // a disabled component's routines go on
  }
}

// A key's first request adds an entry whose version is the largest 64-bit value, so the caller
// finds it out of date and works out the answer. Adding an entry may move the others: use the
// returned reference before asking for another key.
scene::lookup_memo& scene::memo(const void* key) const {
  for (auto& [k, m] : memos_)
    if (k == key) return m;
  return memos_.emplace_back(key, lookup_memo{}).second;
}

scene::list_memo_base* scene::find_list_memo(const void* key) const {
  for (auto& [k, m] : list_memos_)
    if (k == key) return m.get();
  return nullptr;
}

// Adds without looking, so call it only after find_list_memo has found nothing for the key.
scene::list_memo_base& scene::keep_list_memo(const void* key, std::unique_ptr<list_memo_base> m) const {
  return *list_memos_.emplace_back(key, std::move(m)).second;
}

const std::vector<Ref<game_object>>& scene::objects_with_tag(std::string_view tag) const {
  tag_memo* m = nullptr;
  for (const auto& t : tag_memos_)
    if (t->tag == tag) m = t.get();
  if (!m) {
    m = tag_memos_.emplace_back(std::make_unique<tag_memo>()).get();
    m->tag = tag;
  }
  // The version is a sum of counters, so it moves when any one of them goes up, be it for
  // structure, activity, enabling, tags or destruction marks.
  if (m->version != tag_version()) {
    m->items.clear();
    for_each_object([&](game_object& o) {
      if (o.active_in_hierarchy_ && !o.destroy_pending_ && o.tag_ == tag) m->items.emplace_back(o);
    });
    m->version = tag_version();
  }
  return m->items;
}

// Runs created once, even for a disabled component, and then enabled if the component is switched
// on. Each flag is set before its callback, so a callback that leads back here does not run it a
// second time.
void scene::go_live(component& c) {
  if (!c.created_) {
    c.created_ = true;
    dispatch([&] { c.on_created(); });
  }
  // created may have led back here, by switching the component off and on, and made it live
  // already.
  if (c.live_) return;
  // created may have deactivated the object or destroyed the component: routines it started
  // then end with it. A component that only disabled itself keeps them.
  if (!c.owner_->active_in_hierarchy_ || c.destroy_pending_) {
    routines_.stop_all(c);
    return;
  }
  if (!c.enabled_) return;
  c.live_ = true;
  // Frame callbacks wait for a later frame: a component that goes live in frame 7 is passed over
  // by runs_now in 7 and called from 8 on.
  c.live_since_ = clock_.frame();
  if (!c.first_frame_done_) first_frames_pending_ = true;
  dispatch([&] { c.on_enabled(); });
}

void scene::go_dead(component& c, bool end_routines) {
  // Deactivation and destruction end the component's routines, even one disabled before.
  if (end_routines) routines_.stop_all(c);
  if (!c.live_) return;
  // Cleared before the callback, so a nested call does not send disabled twice.
  c.live_ = false;
  dispatch([&] { c.on_disabled(); });
}

// Components are told before the children, on the way up and on the way down. An object already in
// the wanted state ends the walk at once, with its whole subtree.
void scene::propagate(game_object& obj, bool active) {
  if (obj.active_in_hierarchy_ == active) return;
  obj.active_in_hierarchy_ = active;
  ++activations_;
  // Index loops: callbacks may add components or children as they run.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    if (obj.active_in_hierarchy_ != active) return;  // a callback flipped it back
    component& c = *obj.components_[i];
    if (active) {
      go_live(c);
    } else {
      go_dead(c);
    }
  }
  for (std::size_t i = 0; i < obj.transform_.children_.size(); ++i) {
    if (obj.active_in_hierarchy_ != active) return;
    game_object& child = obj.transform_.children_[i]->object();
    // A child that is switched off itself stays inactive under an active parent, so its own
    // subtree is not touched.
    propagate(child, active && child.active_self_);
  }
}

void scene::start() {
  if (started_) return;
  // Set before the walk, so that objects created by callbacks go live through create_object. The
  // index loop may meet them again as new roots, and propagate then has nothing to do.
  started_ = true;
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    game_object& o = roots_[i]->object();
    if (o.active_self_) propagate(o, true);
  }
}

// The new parent must lie outside the object's own subtree, since walks go down the children
// without looking for loops. The object becomes the last sibling in its new list, even when the
// parent stays the same.
void scene::reparent(game_object& obj, game_object* new_parent) {
  transform& t = obj.transform_;
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
  } else {
    std::erase(roots_, &t);
  }
  t.parent_ = new_parent ? &new_parent->transform_ : nullptr;
  if (new_parent) {
    new_parent->transform_.children_.push_back(&t);
  } else if (!obj.template_storage_) {
    roots_.push_back(&t);
  }
  t.mark_moved();  // its world pose now hangs from another parent
  structure_changed();
  // A move between two active parents changes no activity and runs no callback; a move to or from
  // an inactive one shuts the subtree down or brings it up.
  if (started_ && !obj.template_storage_) {
    const bool parent_active = new_parent ? new_parent->active_in_hierarchy_ : true;
    propagate(obj, parent_active && obj.active_self_);
  }
}

// The index counts the list without the moved object: in A, B, C, moving A to 1 gives B, A, C.
// Values below 0 mean first, and values past the end mean last.
void scene::move_sibling(transform& t, int index) {
  auto& list = t.parent_ ? t.parent_->children_ : roots_;
  std::erase(list, &t);
  index = std::clamp(index, 0, int(list.size()));
  list.insert(list.begin() + index, &t);
  structure_changed();
}

// Builds the copy without running a callback. The map collects pairs of original and copy for
// objects, transforms and components, the root object first; references in the copy are not
// corrected until instantiate goes through those pairs.
game_object& scene::copy_tree(const game_object& src, game_object* parent, copy_map& map) {
  auto fresh = std::make_unique<game_object>(*this, src.name_);
  game_object& o = *fresh;
  o.tag_ = src.tag_;
  o.layer_ = src.layer_;
  o.active_self_ = src.active_self_;
  o.transform_.local_pos_ = src.transform_.local_pos_;
  o.transform_.local_rot_ = src.transform_.local_rot_;
  o.transform_.local_scale_ = src.transform_.local_scale_;
  adopt(std::move(fresh), parent);
  o.template_storage_ = false;
  map.emplace_back(const_cast<game_object*>(&src), &o);
  map.emplace_back(const_cast<transform*>(&src.transform_), &o.transform_);
  for (const auto& c : src.components_) {
    auto copy = c->clone();
    // Whatever clone brings over, the copy must belong to the new object and start with none of
    // its callbacks run.
    copy->owner_ = &o;
    copy->live_ = copy->created_ = copy->first_frame_done_ = copy->destroy_pending_ = false;
    map.emplace_back(c.get(), copy.get());
    o.components_.push_back(std::move(copy));
  }
  for (const transform* child : src.transform_.children_) copy_tree(child->object(), &o, map);
  return o;
}

game_object& scene::instantiate(const game_object& original, transform* parent) {
  // The map is only used before any callback runs, so one kept list serves nested copies too.
  copy_map& map = copy_map_;
  map.clear();
  copy_pool* pool = nullptr;
  game_object* parked = take_parked(original, pool);
  game_object& copy = parked ? refill_tree(original, *parked, true, *pool, map) : copy_tree(original, nullptr, map);
  // Lines count from 1, and 0 means none yet. A copy takes its original's number, so a copy of a
  // copy stays in the same line.
  if (original.copy_line_ == 0) original.copy_line_ = ++copy_lines_;
  copy.copy_line_ = original.copy_line_;
  ref_remapper remap(map);
  // copy_tree puts the root object at entry 0, which has no component fields to correct. The cast
  // passes over the other objects and the transforms.
  for (std::size_t i = 1; i < map.size(); ++i) {
    auto* c = dynamic_cast<component*>(map[i].second);
    if (c) c->fields(remap);
  }
  // copy_tree was given no parent and so listed the copy as a root. It is taken out before it is
  // placed, or it would be listed twice.
  std::erase(roots_, &copy.transform_);
  copy.transform_.parent_ = nullptr;
  if (parent) {
    copy.transform_.parent_ = parent;
    parent->children_.push_back(&copy.transform_);
  } else {
    roots_.push_back(&copy.transform_);
  }
  copy.transform_.mark_moved();
  if (started_) {
    const bool parent_active = parent ? parent->object().active_in_hierarchy_ : true;
    propagate(copy, parent_active && copy.active_self_);
  }
  return copy;
}

game_object& scene::instantiate(const game_object& original, vec3 position, quat rotation,
                                transform* parent) {
  // The pose is set before created runs, so created sees where the copy stands.
  const bool was_started = started_;
  // Makes the inner call skip its propagate, so the copy is placed but not woken. The wake-up
  // follows below, once the pose is set.
  started_ = false;
  game_object& copy = instantiate(original, parent);
  started_ = was_started;
  copy.transform_.set_position(position);
  copy.transform_.set_rotation(rotation);
  if (started_) {
    const bool parent_active = parent ? parent->object().active_in_hierarchy_ : true;
    propagate(copy, parent_active && copy.active_self_);
  }
  return copy;
}

void scene::destroy(game_object& obj, float delay) {
  if (!started_ || obj.template_storage_) {
    destroy_immediate(obj);
    return;
  }
  // Only a destroy that is due now marks the object, which keeps it out of tag look-ups and its
  // components out of the remaining frame callbacks. Its children are marked later, in
  // destroy_tree. With a delay the object carries on as usual until then.
  if (delay <= 0) {
    obj.destroy_pending_ = true;
    ++doomed_;
  }
  destroys_.push_back({Ref<game_object>(obj), {}, clock_.time() + std::max(0.0f, delay)});
}

void scene::destroy(component& c) {
  c.destroy_pending_ = true;
  ++structure_version_;  // look-ups by type no longer see it
  destroys_.push_back({{}, Ref<component>(c), clock_.time()});
}

// All destroyed callbacks of the tree run before any of it is released, so a callback can still
// reach its parent and children.
void scene::destroy_immediate(game_object& obj) {
  destroy_tree(obj);
  release(obj);
}

void scene::destroy_tree(game_object& obj) {
  // Disabled callbacks come first, for the whole tree, and destroyed ones after.
  if (obj.active_in_hierarchy_) propagate(obj, false);
  // Kept lists, used from a base index, since a destroyed callback may destroy in turn.
  const std::size_t order_base = destroy_order_.size(), stack_base = destroy_stack_.size();
  destroy_stack_.push_back(&obj);
  while (destroy_stack_.size() > stack_base) {
    game_object* o = destroy_stack_.back();
    destroy_stack_.pop_back();
    // Parents come before their children. Siblings come last to first, as the stack is popped from
    // its end.
    destroy_order_.push_back(o);
    for (transform* c : o->transform_.children_) destroy_stack_.push_back(&c->object());
  }
  for (std::size_t i = order_base; i < destroy_order_.size(); ++i) {
    game_object* o = destroy_order_[i];
    // Marked and freed of its tweens before its own destroyed callbacks run.
    o->destroy_pending_ = true;
    ++doomed_;
    tweens_.kill_all(*o);
    for (auto& c : o->components_)
      if (c->created_) dispatch([&] { c->on_destroyed(); });
  }
  // Cuts back only this call's part: a nested call that began at 3 leaves the outer call's first
  // three entries in place.
  destroy_order_.resize(order_base);
}

void scene::release(game_object& obj) {
  // Detach, then free children before the parent.
  transform& t = obj.transform_;
  // Unlinking here is also what ends the loop over the children below: each released child takes
  // itself out of its parent's list.
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
  } else {
    std::erase(roots_, &t);
  }
  t.parent_ = nullptr;
  // When park takes the object over for reuse, nothing is freed here.
  if (park(obj)) return;
  while (!t.children_.empty()) release(t.children_.back()->object());
  // The last object fills the gap: with five owned and index 1, the one at 4 moves to 1 and its
  // owned_index_ is corrected. The order of owned_ is therefore not scene order.
  const std::size_t i = obj.owned_index_;
  // Holds the object until the function returns, so it is freed only after the lists are in order
  // again.
  std::unique_ptr<game_object> dead = std::move(owned_[i]);
  if (i + 1 != owned_.size()) {
    owned_[i] = std::move(owned_.back());
    owned_[i]->owned_index_ = i;
  }
  owned_.pop_back();
  structure_changed();
}

void scene::process_destroys() {
  if (destroys_.empty()) return;
  const double now = clock_.time();
  // Entries due now are taken out first: destroyed callbacks may schedule new ones.
  for (std::size_t i = 0; i < destroys_.size();) {
    pending_destroy& d = destroys_[i];
    if (d.due > now + game_clock::epsilon) {
      ++i;
      continue;
    }
    // A copy, since the erase below shifts the entries and callbacks may make the vector grow.
    pending_destroy due = d;
    // The next entry slides into place i, so i stays. An undelayed destroy queued by a callback
    // lands at the end and is handled in this same pass.
    destroys_.erase(destroys_.begin() + std::ptrdiff_t(i));
    // The entry holds handles: if its target is already gone, both read as null and the entry is
    // dropped.
    if (game_object* o = due.object.get()) {
      destroy_tree(*o);
      release(*o);
    } else if (component* c = due.comp.get()) {
      game_object& owner = *c->owner_;
      go_dead(*c);
      if (c->created_) dispatch([&] { c->on_destroyed(); });
      // This frees the component, so its callbacks have to come before it, and c must not be used
      // after it.
      std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
      structure_changed();
    }
  }
}

// The lists hold plain pointers. Queued destroys free components after the frame's walks and mark
// the snapshot dirty, so the next frame starts from fresh lists.
void scene::rebuild_snapshot() {
  snapshot_.clear();
  order_scratch_.clear();
  for_each_object([&](game_object& o) {
    for (const auto& c : o.components_) snapshot_.push_back(c.get());
  });
  bool ordered = true;
  for (std::size_t i = 0; i < snapshot_.size(); ++i) {
    order_scratch_.emplace_back(snapshot_[i]->execution_order(), i);
    if (order_scratch_.back().first != 0) ordered = false;
  }
  // Orders 5, 0, 5 for A, B, C give the pairs (5,0), (0,1), (5,2), which sort to B, A, C. With all
  // orders zero, scene order already holds and the sort is skipped.
  if (!ordered) {
    // Pairs of (order, scene index) sort to execution order with scene order kept within it.
    std::sort(order_scratch_.begin(), order_scratch_.end());
    sorted_scratch_.clear();
    for (const auto& [order, index] : order_scratch_) sorted_scratch_.push_back(snapshot_[index]);
    snapshot_.swap(sorted_scratch_);
  }
  frame_list_.clear();
  late_frame_list_.clear();
  physics_step_list_.clear();
  for (component* c : snapshot_) {
    const unsigned has = c->frame_callbacks();
    if (has & component::frame_callback) frame_list_.push_back(c);
    if (has & component::late_frame_callback) late_frame_list_.push_back(c);
    if (has & component::physics_step_callback) physics_step_list_.push_back(c);
  }
  snapshot_dirty_ = false;
}

// Asked just before each call, so a component that an earlier callback in the same walk disabled
// or destroyed is passed over.
bool scene::runs_now(const component& c) const {
  return c.live_ && !c.destroy_pending_ && !c.owner_->destroy_pending_ &&
         c.live_since_ < clock_.frame();
}

// Each component is dispatched on its own, so an error in one callback does not keep the rest from
// running.
template <class F>
void scene::for_live(const std::vector<component*>& list, F&& f) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    component& c = *list[i];
    if (runs_now(c)) dispatch([&] { f(c); });
  }
}

void scene::run_first_frames() {
  // Most frames have none due: skip the walk until something goes live without one.
  if (!first_frames_pending_) return;
  // Cleared before the walk, so that a component going live during it can set the flag again.
  first_frames_pending_ = false;
  for (std::size_t i = 0; i < snapshot_.size(); ++i) {
    component& c = *snapshot_[i];
    // One that is not live needs no flag: go_live sets it when the component comes back.
    if (c.first_frame_done_ || !c.live_) continue;
    if (!runs_now(c)) {
      first_frames_pending_ = true;  // went live this frame: its first frame is the next one
      continue;
    }
    // Set before the callback, so a first frame that ends on an error is not repeated and the
    // frame callbacks still follow.
    c.first_frame_done_ = true;
    dispatch([&] { c.on_first_frame(); });
  }
  // Components added since the snapshot was taken are seen once it is rebuilt.
  if (snapshot_dirty_) first_frames_pending_ = true;
}

// Within each step all components go before the systems. Two steps give callbacks, systems,
// callbacks, systems; zero steps give nothing.
void scene::run_physics_steps(int steps) {
  for (int s = 0; s < steps; ++s) {
    clock_.set_in_physics_step(true);
    for_live(physics_step_list_, [](component& c) {
      if (c.first_frame_done_) c.on_physics_step();
    });
    for_systems([&](scene_system& sys) { sys.physics_step(*this, clock_.fixed_delta()); });
    clock_.set_in_physics_step(false);
  }
}

void scene::put_system(system_slot slot, std::unique_ptr<scene_system> s) {
  // The slot is checked before it is filled, so after a throw the first subsystem is still in
  // place.
  auto& at = systems_[std::size_t(slot)];
  if (at)
    throw std::logic_error("the scene already has a " + std::string(system_slot_names[std::size_t(slot)]) +
                           " subsystem");
  at = std::move(s);
}

// The array has a fixed size, so filling a slot during the walk leaves the loop valid.
template <class F>
void scene::for_systems(F&& f) {
  // A subsystem may be added while another runs (the first canvas shown); a later slot then
  // runs in the same walk.
  for (auto& sys : systems_)
    if (sys) f(*sys);
}

void scene::run_frame(float real_delta) {
  if (!started_) start();
  if (meter_) meter_->begin();
  const int steps = clock_.begin_frame(real_delta);
  // Must come before any walk, as the old lists may still name components freed at the end of the
  // last frame.
  if (snapshot_dirty_) rebuild_snapshot();
  for_systems([&](scene_system& sys) { sys.frame_begin(*this); });
  // Covers the clock, the rebuild and the systems' frame begin. The callbacks of start ran before
  // the meter began and are not counted.
  lap(frame_phase::input);
  run_first_frames();
  // The game phase is lapped three times a frame, and the meter adds the parts up.
  lap(frame_phase::game);
  run_physics_steps(steps);
  lap(frame_phase::physics);
  for_live(frame_list_, [](component& c) {
    if (c.first_frame_done_) c.on_frame();
  });
  lap(frame_phase::game);
  routines_.resume_due();
  tweens_.update();
  lap(frame_phase::routines);
  for_live(late_frame_list_, [](component& c) {
    if (c.first_frame_done_) c.on_late_frame();
  });
  // Comes before render, so objects destroyed this frame are gone when the systems draw.
  process_destroys();
  for_systems([&](scene_system& sys) { sys.frame_end(*this); });
  write_keys();
  lap(frame_phase::game);
  for_systems([&](scene_system& sys) { sys.render(*this); });
  lap(frame_phase::draw_3d);
}

std::vector<Ref<game_object>> scene::find_with_tag(std::string_view tag) const {
  std::vector<Ref<game_object>> out;
  for_each_object([&](game_object& o) {
    if (o.active_in_hierarchy_ && !o.destroy_pending_ && o.tag_ == tag) out.emplace_back(o);
  });
  return out;
}

Ref<game_object> scene::find_first_with_tag(std::string_view tag) const {
  game_object* found = nullptr;
  for_each_object([&](game_object& o) {
    // The walk cannot be stopped early, so the test on found keeps the first match in scene order.
    if (!found && o.active_in_hierarchy_ && !o.destroy_pending_ && o.tag_ == tag) found = &o;
  });
  return found;
}

int scene::count_with_tag(std::string_view tag) const {
  int n = 0;
  for_each_object([&](game_object& o) {
    if (o.active_in_hierarchy_ && !o.destroy_pending_ && o.tag_ == tag) ++n;
  });
  return n;
}

// Searches everything owned, so templates are found too, which a path from the roots does not
// reach.
game_object* scene::find_by_id(std::string_view id) const {
  for (const auto& o : owned_)
    if (o->id_ == id) return o.get();
  return nullptr;
}

namespace {
// Splits "Name[2]" into the name and the index among equal siblings (0 when absent). An
// index too large for any list is -1, which no sibling matches.
std::pair<std::string_view, int> split_index(std::string_view part) {
  if (part.size() > 2 && part.back() == ']') {
    const auto open = part.rfind('[');
    if (open != std::string_view::npos) {
      const std::string_view digits = part.substr(open + 1, part.size() - open - 2);
      if (digits.find_first_not_of("0123456789") != std::string_view::npos) return {part, 0};
      // Empty brackets hold no number to read, so "Name[]" gives -1 as well.
      int n = 0;
      const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
      return {part.substr(0, open), r.ec == std::errc() ? n : -1};
    }
  }
  return {part, 0};
}
}  // namespace

// Goes down one level per part and finds inactive objects too. The leading slash may be left out,
// and one trailing slash changes nothing.
game_object* scene::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '#') return find_by_id(path.substr(1));
  if (path.front() == '/') path.remove_prefix(1);
  const std::vector<transform*>* level = &roots_;
  game_object* found = nullptr;
  while (!path.empty()) {
    const auto slash = path.find('/');
    auto [name, index] = split_index(path.substr(0, slash));
    found = nullptr;
    int seen = 0;
    for (transform* t : *level) {
      if (t->object().name_ != name) continue;
      // Counts only siblings of the same name: for "[2]" the first two are passed at 0 and 1, and
      // the third is taken.
      if (seen++ == index) {
        found = &t->object();
        break;
      }
    }
    if (!found) return nullptr;
    level = &found->transform_.children_;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return found;
}

void scene::write_keys() {
  // Whoever drives the scene, a value set during a frame is on disk when the frame ends. A
  // failed write keeps the values dirty and is reported by the store itself.
  key_store& k = keys();
  if (k.dirty()) (void)k.flush();
}

// The fallback store is made at first use and kept, so later calls see the same values. layers and
// analytics work the same way.
key_store& scene::keys() {
  if (services_.keys) return *services_.keys;
  if (!own_keys_) own_keys_ = std::make_unique<key_store>(key_store::in_memory());
  return *own_keys_;
}

layer_names& scene::layers() {
  if (services_.layers) return *services_.layers;
  if (!own_layers_) own_layers_ = std::make_unique<layer_names>();
  return *own_layers_;
}

analytics_service& scene::analytics() {
  if (services_.analytics) return *services_.analytics;
  if (!own_analytics_) own_analytics_ = std::make_unique<null_analytics>();
  return *own_analytics_;
}

// Logs the error and returns, so the frame goes on. A missing reference does not come here, as
// dispatch catches it first.
void scene::report_callback_error(const std::exception& e) {
  log::error(std::string("a callback ended on an error: ") + e.what());
}

}  // namespace engine
