#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/slider.hpp"

namespace engine {

namespace {

const component_registry* g_registry = nullptr;

template <class F>
void walk(transform& t, F& f) {
  f(t.object());
  for (std::size_t i = 0; i < t.children().size(); ++i) walk(*t.children()[i], f);
}

template <class F>
void walk_active(transform& t, F& f) {
  if (!t.object().active_in_hierarchy()) return;
  f(t.object());
  for (std::size_t i = 0; i < t.children().size(); ++i) walk_active(*t.children()[i], f);
}

bool has_listener(const game_object& o) {
  for (const auto& c : o.components())
    if (c->is_active_and_enabled() && dynamic_cast<pointer_listener*>(c.get())) return true;
  return false;
}

bool drag_starts_at_once(const game_object& o) {
  for (const auto& c : o.components())
    if (auto* l = dynamic_cast<pointer_listener*>(c.get()); l && c->is_active_and_enabled() && !l->uses_drag_threshold())
      return true;
  return false;
}

}  // namespace

ui_system& ui_system::of(scene& s) {
  if (auto* u = s.system<ui_system>()) return *u;
  // The scene's input must be read before the UI looks at it, so it is added first.
  (void)input_state::of(s);
  return s.add_system(std::make_unique<ui_system>());
}

void ui_system::set_registry(const component_registry* registry) { g_registry = registry; }
const component_registry* ui_system::registry() { return g_registry; }

const component_registry* ui_system::registry(const scene& s) {
  return s.services().registry ? s.services().registry : g_registry;
}

void ui_system::frame_begin(scene& s) {
  const input_state& in = input_state::of(s);
  layout(s, in.screen_size());
  handle_touches(s, in);
  if (input_field* f = focused_field(); f && f->is_active_and_enabled()) {
    s.dispatch([&] { f->read_keyboard(in); });
  }
}

void ui_system::layout(scene& s, vec2 screen) {
  screen_size_ = screen;
  const bool rebuilt = layout_structure_ != s.structure_version() || layout_canvases_ != canvases_changed_;
  if (rebuilt) build_layout_walk(s);
  // Straight over the kept walk: a steady frame allocates nothing and looks nothing up. The
  // canvases, sliders and entry fields are brought up to date every time (their settings are
  // open to code); the elements are placed again only when something they are placed from
  // changed since the last walk.
  bool resized = false;
  for (const layout_tree& tree : layout_trees_) {
    const vec2 before = tree.root->size();
    tree.root->fit_to_screen(screen);
    resized = resized || tree.root->size() != before;
    run_layout_parts(tree);
  }
  if (!resized && !layout_inputs_changed(s, screen, rebuilt)) return;
  for (const layout_tree& tree : layout_trees_) run_layout_walk(tree);
  ++layout_walks_;
  // What the walk itself wrote is its result, read by no other element's placing.
  walked_inputs_ = s.layout_input_version();
  walked_activations_ = s.activation_version();
  walked_screen_ = screen;
}

bool ui_system::layout_inputs_changed(const scene& s, vec2 screen, bool rebuilt) const {
  return rebuilt || screen != walked_screen_ || s.layout_input_version() != walked_inputs_ ||
         s.activation_version() != walked_activations_;
}

void ui_system::build_layout_walk(scene& s) {
  layout_nodes_.clear();
  layout_parts_.clear();
  layout_trees_.clear();
  for (const Ref<canvas>& r : canvases_) {
    canvas* c = r.get();
    if (!c || c->destroy_pending() || !c->is_root()) continue;
    const std::size_t begin = layout_nodes_.size();
    add_layout_nodes(c->get_transform(), -1);
    layout_trees_.push_back({c, begin, layout_nodes_.size()});
  }
  layout_rects_.resize(layout_nodes_.size());
  layout_structure_ = s.structure_version();
  layout_canvases_ = canvases_changed_;
}

void ui_system::add_layout_nodes(transform& t, int parent) {
  game_object& o = t.object();
  const auto first = std::uint32_t(layout_parts_.size());
  for (const auto& c : o.components()) {
    auto* bar = dynamic_cast<slider*>(c.get());
    auto* field = dynamic_cast<input_field*>(c.get());
    if (bar || field) layout_parts_.push_back({bar, field});
  }
  const auto self = int(layout_nodes_.size());
  rect_layout* layout = o.get_component<rect_layout>().get();
  // A moved element or canvas is read back at the next walk, so its moves are watched.
  t.set_watched(true);
  layout_nodes_.push_back({&o, layout, parent, first, std::uint32_t(layout_parts_.size()) - first, 0});
  for (transform* child : t.children()) add_layout_nodes(*child, self);
  layout_nodes_[std::size_t(self)].end = std::uint32_t(layout_nodes_.size());
}

void ui_system::run_layout_parts(const layout_tree& tree) {
  for (std::size_t i = tree.begin; i < tree.end; ++i) {
    const layout_node& n = layout_nodes_[i];
    if (!n.object->active_in_hierarchy()) {
      i = n.end - 1;  // an inactive subtree is brought up to date as it is shown
      continue;
    }
    for (std::uint32_t k = n.first_part; k < n.first_part + n.part_count; ++k) {
      if (slider* bar = layout_parts_[k].bar) bar->update_visuals();
      if (input_field* field = layout_parts_[k].field) field->update_display();
    }
  }
}

// Each element is placed in its parent's rect as the walk left it, so the rects are worked out
// once per walk on the way down instead of climbing to the canvas for every element. Inactive
// subtrees are passed over: an element is placed as it is shown (rect_layout::on_enabled).
void ui_system::run_layout_walk(const layout_tree& tree) {
  for (std::size_t i = tree.begin; i < tree.end; ++i) {
    const layout_node& n = layout_nodes_[i];
    if (!n.object->active_in_hierarchy()) {
      i = n.end - 1;
      continue;
    }
    if (n.parent < 0) {
      layout_rects_[i] = local_rect_of(*n.object);  // the canvas places itself
      continue;
    }
    const rect& parent = layout_rects_[std::size_t(n.parent)];
    if (n.layout) {
      n.layout->apply_layout_in(parent);
      layout_rects_[i] = n.layout->local_rect_in(parent);
    } else {
      layout_rects_[i] = {};
    }
  }
}

void ui_system::add_canvas(canvas& c) {
  std::erase_if(canvases_, [](const Ref<canvas>& r) { return !r; });
  ++canvases_changed_;
  for (const auto& r : canvases_)
    if (r.get() == &c) return;
  canvases_.emplace_back(c);
}

void ui_system::remove_canvas(canvas& c) {
  ++canvases_changed_;
  std::erase_if(canvases_, [&](const Ref<canvas>& r) { return !r || r.get() == &c; });
}

// The created canvases when the scene has a UI system; a scene without one (drawn before its
// first frame) is searched.
std::vector<canvas*> ui_system::known_canvases(scene& s) {
  std::vector<canvas*> out;
  if (auto* u = s.system<ui_system>()) {
    for (const auto& r : u->canvases_)
      if (canvas* c = r.get(); c && !c->destroy_pending()) out.push_back(c);
  } else {
    for (const auto& r : s.find_components<canvas>(true)) out.push_back(r.get());
  }
  return out;
}

namespace {
// Sibling indices from the root down, into `path` (its storage kept): comparing them gives
// scene order.
void scene_position(const transform& t, std::vector<int>& path) {
  path.clear();
  for (const transform* at = &t; at; at = at->parent()) path.push_back(at->sibling_index());
  std::reverse(path.begin(), path.end());
}
std::vector<int> scene_position(const transform& t) {
  std::vector<int> path;
  scene_position(t, path);
  return path;
}
}  // namespace

std::vector<canvas*> ui_system::canvases_in_order(scene& s) {
  struct entry {
    canvas* c;
    std::vector<int> position;
  };
  std::vector<entry> live;
  for (canvas* c : known_canvases(s))
    if (c->is_active_and_enabled() && c->is_root()) live.push_back({c, scene_position(c->get_transform())});
  std::sort(live.begin(), live.end(), [](const entry& a, const entry& b) {
    if (a.c->sorting_order != b.c->sorting_order) return a.c->sorting_order < b.c->sorting_order;
    return a.position < b.position;
  });
  std::vector<canvas*> out;
  out.reserve(live.size());
  for (const entry& e : live) out.push_back(e.c);
  return out;
}

const std::vector<canvas*>& ui_system::ordered_canvases(scene& s) {
  if (order_structure_ != s.structure_version() || order_canvases_ != canvases_changed_) {
    // Rebuilt over the kept entries: a spawn or a destroy changes the structure every few frames.
    std::size_t n = 0;
    for (const auto& r : canvases_) {
      canvas* c = r.get();
      if (!c || c->destroy_pending()) continue;
      if (n == placed_canvases_.size()) placed_canvases_.emplace_back();
      placed_canvas& p = placed_canvases_[n++];
      p.c = c;
      scene_position(c->get_transform(), p.position);
    }
    placed_canvases_.resize(n);
    order_structure_ = s.structure_version();
    order_canvases_ = canvases_changed_;
  }
  order_scratch_.clear();
  for (const placed_canvas& p : placed_canvases_)
    if (p.c->is_active_and_enabled() && p.c->is_root()) order_scratch_.push_back(&p);
  std::sort(order_scratch_.begin(), order_scratch_.end(), [](const placed_canvas* a, const placed_canvas* b) {
    if (a->c->sorting_order != b->c->sorting_order) return a->c->sorting_order < b->c->sorting_order;
    return a->position < b->position;
  });
  ordered_.clear();
  for (const placed_canvas* p : order_scratch_) ordered_.push_back(p->c);
  return ordered_;
}

game_object* ui_system::raycast(scene& s, vec2 p) const {
  game_object* hit = nullptr;
  auto test = [&](game_object& o) {
    auto r = o.get_component<rect_layout>();
    if (!r) return;
    for (const auto& c : o.components()) {
      auto* g = dynamic_cast<graphic*>(c.get());
      if (g && g->is_active_and_enabled() && g->raycast_target() && r->contains_screen_point(p)) {
        hit = &o;  // later in drawing order lies on top
        return;
      }
    }
  };
  for (canvas* c : canvases_in_order(s)) walk_active(c->get_transform(), test);
  return hit;
}

game_object* ui_system::listener_for(game_object* hit) {
  for (transform* t = hit ? &hit->get_transform() : nullptr; t; t = t->parent())
    if (has_listener(t->object())) return &t->object();
  return nullptr;
}

void ui_system::deliver(scene& s, game_object& target, pointer_event_kind kind, const pointer_event& e) {
  // Components added by a callback wait for the next event; removed ones go at frame end.
  // The list is copied first, on the stack when it is short (a callback may deliver again).
  constexpr std::size_t on_stack = 16;
  std::array<component*, on_stack> few{};
  std::vector<component*> many;
  const auto& all = target.components();
  std::span<component*> comps;
  if (all.size() <= on_stack) {
    for (std::size_t i = 0; i < all.size(); ++i) few[i] = all[i].get();
    comps = std::span<component*>(few.data(), all.size());
  } else {
    for (const auto& c : all) many.push_back(c.get());
    comps = many;
  }
  for (component* c : comps) {
    auto* l = dynamic_cast<pointer_listener*>(c);
    if (!l || !c->is_active_and_enabled()) continue;
    s.dispatch([&] {
      switch (kind) {
        case pointer_event_kind::down: l->on_pointer_down(e); break;
        case pointer_event_kind::up: l->on_pointer_up(e); break;
        case pointer_event_kind::begin_drag: l->on_begin_drag(e); break;
        case pointer_event_kind::drag: l->on_drag(e); break;
        case pointer_event_kind::end_drag: l->on_end_drag(e); break;
        case pointer_event_kind::click: l->on_pointer_click(e); break;
      }
    });
  }
}

input_field* ui_system::focused_field() const { return focused_.get(); }

void ui_system::set_focused_field(input_field* f) {
  input_field* old = focused_.get();
  focused_ = f;
  if (old && old != f && old->focused()) old->unfocus();
}

void ui_system::drop_focus_unless(game_object* pressed) {
  input_field* f = focused_field();
  if (f && (!pressed || pressed != &f->object())) f->unfocus();
}

ui_system::press* ui_system::find_press(int id) {
  for (press& p : presses_)
    if (p.pointer_id == id) return &p;
  return nullptr;
}

void ui_system::handle_touches(scene& s, const input_state& in) {
  // A press whose finger vanished without an end (input reset) is canceled.
  for (std::size_t i = 0; i < presses_.size();) {
    const int id = presses_[i].pointer_id;
    const bool present = std::any_of(in.touches().begin(), in.touches().end(),
                                     [&](const touch& t) { return t.finger_id == id; });
    if (present) {
      ++i;
      continue;
    }
    press p = presses_[i];
    presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(i));
    pointer_ended(s, p, p.last_position, true);
  }
  const std::vector<touch>& touches = in.touches();
  for (const touch& t : touches) {
    switch (t.phase) {
      case touch_phase::began:
        if (!find_press(t.finger_id)) pointer_began(s, t.finger_id, t.position);
        break;
      case touch_phase::moved:
      case touch_phase::stationary:
        if (press* p = find_press(t.finger_id); p && p->last_position != t.position) pointer_moved(s, *p, t.position);
        break;
      case touch_phase::ended:
      case touch_phase::canceled:
        if (press* p = find_press(t.finger_id)) {
          if (p->last_position != t.position) pointer_moved(s, *p, t.position);
          // pointer_moved may have run callbacks that changed the list; find it again.
          if (press* q = find_press(t.finger_id)) {
            press copy = *q;
            presses_.erase(presses_.begin() + (q - presses_.data()));
            pointer_ended(s, copy, t.position, t.phase == touch_phase::canceled);
          }
        }
        break;
    }
  }
}

void ui_system::pointer_began(scene& s, int id, vec2 pos) {
  game_object* target = listener_for(raycast(s, pos));
  drop_focus_unless(target);
  if (!target) return;
  presses_.push_back({id, Ref<game_object>(target), pos, pos, false});
  deliver(s, *target, pointer_event_kind::down, {id, pos, {0, 0}, pos});
}

void ui_system::pointer_moved(scene& s, press& p, vec2 pos) {
  const pointer_event e{p.pointer_id, pos, pos - p.last_position, p.press_position};
  p.last_position = pos;
  game_object* target = p.target.get();
  if (!target) return;
  const int id = p.pointer_id;
  if (!p.dragging) {
    const bool far = glm::length(pos - p.press_position) >= drag_threshold;
    if (!far && !drag_starts_at_once(*target)) return;
    p.dragging = true;
    deliver(s, *target, pointer_event_kind::begin_drag, e);
  }
  // A callback may have ended the target; the press record itself stays put until release.
  if (find_press(id) && p.target) deliver(s, *target, pointer_event_kind::drag, e);
}

void ui_system::pointer_ended(scene& s, press& p, vec2 pos, bool canceled) {
  game_object* target = p.target.get();
  if (!target) return;
  const pointer_event e{p.pointer_id, pos, pos - p.last_position, p.press_position};
  deliver(s, *target, pointer_event_kind::up, e);
  if (!canceled && p.target && listener_for(raycast(s, pos)) == target)
    deliver(s, *target, pointer_event_kind::click, e);
  if (p.dragging && p.target) deliver(s, *target, pointer_event_kind::end_drag, e);
}

}  // namespace engine
