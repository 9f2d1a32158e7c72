// Reuse of destroyed copies. A copy made by instantiate belongs to the line of its original (the
// template or live object copied, its other copies and their copies, as a thrown orb copies
// itself and is destroyed: the line outlives any one of them). When the copy is destroyed it
// runs every callback of a destruction as before, and then, instead of being freed, is parked in
// the pool of that line with its subtree: its handles end (every handle to it reads as missing),
// components with copy rules of their own are destroyed in place, the others are kept. The next
// copy of the line takes a parked tree of the same shape and makes it again from the original:
// names, tag, layer, pose and every component, assigned or built anew in the same memory, so it
// is what a new copy would be, with the same place in the hierarchy and in the owned list.

#include <algorithm>

#include "platform/scene/scene.hpp"

namespace engine {
namespace {
// A burst of spawns beyond this many parked copies of one line is freed, not kept.
constexpr std::size_t most_parked_per_line = 256;

// Gathers the template roots that reference fields point at (the originals a spawn copies).
class template_finder final : public reference_visitor {
 public:
  explicit template_finder(std::vector<const game_object*>& found) : found_(found) {}
  void visit_ref(std::string_view, ref_base& r, const ref_type&) override {
    const game_object* o = owner_of(r.target());
    if (!o || !o->is_template() || o->get_transform().parent()) return;
    if (std::find(found_.begin(), found_.end(), o) == found_.end()) found_.push_back(o);
  }

 private:
  static const game_object* owner_of(handle_target* t) {
    if (auto* o = dynamic_cast<game_object*>(t)) return o;
    if (auto* tr = dynamic_cast<transform*>(t)) return &tr->object();
    if (auto* c = dynamic_cast<component*>(t); c && c->has_owner()) return &c->object();
    return nullptr;
  }
  std::vector<const game_object*>& found_;
};
}  // namespace

std::size_t scene::prepare_copies(std::size_t per_template) {
  std::vector<const game_object*> named;
  template_finder finder(named);
  for (const auto& o : owned_)
    for (const auto& c : o->components_) c->fields(finder);
  std::size_t made = 0;
  for (const game_object* t : named) made += prepare_copies(*t, per_template);
  return made;
}

std::size_t scene::prepare_copies(const game_object& original, std::size_t count) {
  if (!poolable_source(original)) return 0;
  if (original.copy_line_ == 0) original.copy_line_ = ++copy_lines_;
  copy_pool* pool = pool_for(original.copy_line_);
  if (!pool) {
    pools_.push_back({original.copy_line_, {}, {}});
    pool = &pools_.back();
  }
  count = std::min(count, most_parked_per_line);
  std::size_t made = 0;
  for (; pool->roots.size() < count; ++made) pool->roots.push_back(&build_parked(original, nullptr, *pool));
  return made;
}

// Whether copies of the tree could be parked once destroyed (park's own test, on the source).
bool scene::poolable_source(const game_object& obj) {
  if (obj.survive_reload_) return false;
  for (const transform* c : obj.transform_.children_)
    if (!poolable_source(c->object())) return false;
  return true;
}

// A parked tree made straight from the source, as park_tree leaves a destroyed copy: it never
// joins the scene, runs no callback and takes no place in the owned list until a copy takes it.
game_object& scene::build_parked(const game_object& src, game_object* parent, copy_pool& pool) {
  auto fresh = std::make_unique<game_object>(*this, src.name_);
  game_object& o = *fresh;
  if (parent) {
    o.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o.transform_);
  }
  // Room for the components as a copy holds them, so that taking it allocates nothing.
  o.components_.reserve(src.components_.size());
  o.parked_.reserve(src.components_.size());
  for (const auto& c : src.components_) {
    component* part = c->clone().release();
    const std::type_info* type = &typeid(*part);
    if (part->reset_by_assignment()) {
      o.parked_.push_back({part, nullptr, type, nullptr});
    } else {
      void* memory = dynamic_cast<void*>(part);
      const component::husk_release release = part->husk_releaser();
      part->~component();
      o.parked_.push_back({nullptr, memory, type, release});
    }
  }
  o.owned_index_ = pool.parked.size();
  pool.parked.push_back(std::move(fresh));
  for (const transform* child : src.transform_.children_) build_parked(child->object(), &o, pool);
  return o;
}

std::size_t scene::pooled_count() const {
  std::size_t n = 0;
  for (const copy_pool& p : pools_) n += p.roots.size();
  return n;
}

scene::copy_pool* scene::pool_for(std::uint32_t line) {
  for (copy_pool& p : pools_)
    if (p.line == line) return &p;
  return nullptr;
}

bool scene::poolable(const game_object& obj) {
  if (obj.template_storage_ || obj.survive_reload_) return false;
  for (const transform* c : obj.transform_.children_)
    if (!poolable(c->object())) return false;
  return true;
}

// Whether a parked tree can become a copy of source: the same components, by type and order,
// and the same shape of children all the way down.
bool scene::same_shape(const game_object& parked, const game_object& source) {
  if (parked.parked_.size() != source.components_.size()) return false;
  if (parked.transform_.children_.size() != source.transform_.children_.size()) return false;
  for (std::size_t i = 0; i < parked.parked_.size(); ++i) {
    const component& c = *source.components_[i];
    if (*parked.parked_[i].type != typeid(c)) return false;
  }
  for (std::size_t i = 0; i < parked.transform_.children_.size(); ++i)
    if (!same_shape(parked.transform_.children_[i]->object(), source.transform_.children_[i]->object()))
      return false;
  return true;
}

// Called by release once the root is detached; false leaves it to be freed.
bool scene::park(game_object& root) {
  if (root.copy_line_ == 0 || tearing_down_ || !poolable(root)) return false;
  copy_pool* pool = pool_for(root.copy_line_);
  if (!pool) {
    pools_.push_back({root.copy_line_, {}, {}});
    pool = &pools_.back();
  }
  if (pool->roots.size() >= most_parked_per_line) return false;
  park_tree(root, *pool);
  pool->roots.push_back(&root);
  return true;
}

// Takes the object out of the owned list in the order release frees it (children from the last
// one first, then itself), so the list ends as it would have.
void scene::park_tree(game_object& obj, copy_pool& pool) {
  auto& kids = obj.transform_.children_;
  for (std::size_t i = kids.size(); i-- > 0;) park_tree(kids[i]->object(), pool);
  obj.parked_.clear();
  for (auto& c : obj.components_) {
    component* part = c.release();
    const std::type_info* type = &typeid(*part);
    if (part->reset_by_assignment()) {
      part->renew_handle();
      obj.parked_.push_back({part, nullptr, type, nullptr});
    } else {
      void* memory = dynamic_cast<void*>(part);
      const component::husk_release release = part->husk_releaser();
      part->~component();
      obj.parked_.push_back({nullptr, memory, type, release});
    }
  }
  obj.components_.clear();
  obj.renew_handle();
  obj.transform_.renew_handle();
  const std::size_t i = obj.owned_index_;
  std::unique_ptr<game_object> kept = std::move(owned_[i]);
  if (i + 1 != owned_.size()) {
    owned_[i] = std::move(owned_.back());
    owned_[i]->owned_index_ = i;
  }
  owned_.pop_back();
  kept->owned_index_ = pool.parked.size();
  pool.parked.push_back(std::move(kept));
  structure_changed();
}

game_object* scene::take_parked(const game_object& original, copy_pool*& from) {
  from = original.copy_line_ ? pool_for(original.copy_line_) : nullptr;
  if (!from || from->roots.empty()) return nullptr;
  game_object* root = from->roots.back();
  from->roots.pop_back();
  if (same_shape(*root, original)) return root;
  free_parked(*root, *from);  // the line changed shape since it was parked
  return nullptr;
}

// Makes a parked object (and, through its children, its subtree) a copy of src, as copy_tree
// makes a new one: the same fields, the same owned-list order, the same references mapped.
game_object& scene::refill_tree(const game_object& src, game_object& o, bool is_root, copy_pool& pool,
                                copy_map& map) {
  const std::size_t at = o.owned_index_;
  std::unique_ptr<game_object> back = std::move(pool.parked[at]);
  if (at + 1 != pool.parked.size()) {
    pool.parked[at] = std::move(pool.parked.back());
    pool.parked[at]->owned_index_ = at;
  }
  pool.parked.pop_back();
  o.name_ = src.name_;
  o.tag_ = src.tag_;
  o.id_.clear();
  o.layer_ = src.layer_;
  o.active_self_ = src.active_self_;
  o.active_in_hierarchy_ = o.destroy_pending_ = o.template_storage_ = o.survive_reload_ = false;
  o.copy_line_ = 0;  // the root joins its original's line in instantiate
  transform& t = o.transform_;
  t.local_pos_ = src.transform_.local_pos_;
  t.local_rot_ = src.transform_.local_rot_;
  t.local_scale_ = src.transform_.local_scale_;
  t.stale_ = transform::stale_all;
  t.watched_ = false;
  t.stamp_ = 1;
  o.owned_index_ = owned_.size();
  owned_.push_back(std::move(back));
  if (is_root) roots_.push_back(&t);
  structure_changed();
  map.emplace_back(const_cast<game_object*>(&src), &o);
  map.emplace_back(const_cast<transform*>(&src.transform_), &t);
  for (std::size_t i = 0; i < o.parked_.size(); ++i) {
    const game_object::parked_part& part = o.parked_[i];
    const component& from = *src.components_[i];
    component* c = part.alive;
    if (c) {
      c->assign_from(from);
    } else {
      c = from.copy_at(part.husk);
    }
    c->owner_ = &o;
    c->live_ = c->created_ = c->first_frame_done_ = c->destroy_pending_ = false;
    c->live_since_ = 0;
    map.emplace_back(const_cast<component*>(&from), c);
    o.components_.emplace_back(c);
  }
  o.parked_.clear();
  for (std::size_t i = 0; i < t.children_.size(); ++i)
    refill_tree(src.transform_.children_[i]->object(), t.children_[i]->object(), false, pool, map);
  return o;
}

void scene::free_parked(game_object& root, copy_pool& pool) {
  for (transform* c : root.transform_.children_) free_parked(c->object(), pool);
  for (const game_object::parked_part& part : root.parked_) {
    if (part.alive) {
      delete part.alive;
    } else {
      part.release(part.husk);
    }
  }
  root.parked_.clear();
  root.transform_.children_.clear();
  const std::size_t at = root.owned_index_;
  std::unique_ptr<game_object> dead = std::move(pool.parked[at]);
  if (at + 1 != pool.parked.size()) {
    pool.parked[at] = std::move(pool.parked.back());
    pool.parked[at]->owned_index_ = at;
  }
  pool.parked.pop_back();
}

void scene::free_pools() {
  for (copy_pool& p : pools_)
    while (!p.roots.empty()) {
      game_object* root = p.roots.back();
      p.roots.pop_back();
      free_parked(*root, p);
    }
  pools_.clear();
}

}  // namespace engine
