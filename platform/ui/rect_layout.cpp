/*
 * Works out a UI element's rect from its anchors, pivot and size delta, and keeps the object's
 * local position in step with them. Rects are resolved upwards through the parents until a root
 * canvas gives its size or an object with neither canvas nor layout gives an empty rect. A setter
 * notes the change, takes in moves made to the transform since the last layout, stores its value
 * and lays out again, in that order.
 */
#include "platform/ui/rect_layout.hpp"

#include <algorithm>

#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/canvas.hpp"

namespace engine {

namespace {

// The canvas that drives this object's own transform, if any.
const canvas* root_canvas_on(const game_object& obj) {
  auto c = obj.get_component<canvas>();
  return (c && c->is_root()) ? c.get() : nullptr;
}

rect centred(vec2 size) { return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}; }

}  // namespace

rect local_rect_of(const game_object& obj) {
  if (const canvas* c = root_canvas_on(obj)) return centred(c->size());
  if (auto r = obj.get_component<rect_layout>()) return r->local_rect();
  return {};
}

void rect_layout::fields(field_visitor& v) {
  // Reads see a move made by code; a write then replaces the whole position.
  settings_changed();
  read_back_moved_transform();
  field(v, "anchorMin", anchor_min_);
  field(v, "anchorMax", anchor_max_);
  field(v, "pivot", pivot_);
  field(v, "anchoredPosition", anchored_position_);
  field(v, "sizeDelta", size_delta_);
}

// Adds how far the transform has moved since layout last wrote it: stored x 10, written local x
// 110 and a current 115 give 15.
vec2 rect_layout::anchored_position() const {
  if (!written_) return anchored_position_;
  const vec3 now = get_transform().local_position();
  return anchored_position_ + vec2(now.x - written_local_.x, now.y - written_local_.y);
}

void rect_layout::settings_changed() {
  if (has_owner()) get_transform().note_watched_change();
}

// The stored position and written_local_ are rebased together, so a second call, such as the one
// in apply_layout_in(), adds nothing more.
void rect_layout::read_back_moved_transform() {
  if (!written_) return;
  anchored_position_ = anchored_position();
  written_local_ = get_transform().local_position();
}

void rect_layout::set_anchor_min(vec2 a) {
  settings_changed();
  read_back_moved_transform();
  anchor_min_ = a;
  apply_layout();
}
void rect_layout::set_anchor_max(vec2 a) {
  settings_changed();
  read_back_moved_transform();
  anchor_max_ = a;
  apply_layout();
}
void rect_layout::set_anchors(vec2 min, vec2 max) {
  settings_changed();
  read_back_moved_transform();
  anchor_min_ = min;
  anchor_max_ = max;
  apply_layout();
}
void rect_layout::set_pivot(vec2 p) {
  settings_changed();
  read_back_moved_transform();
  pivot_ = p;
  apply_layout();
}
void rect_layout::set_anchored_position(vec2 p) {
  settings_changed();
  // Without this rebase the read-back inside apply_layout() would add an earlier move of the
  // transform on top of p.
  read_back_moved_transform();
  anchored_position_ = p;
  apply_layout();
}
void rect_layout::set_size_delta(vec2 d) {
  settings_changed();
  read_back_moved_transform();
  size_delta_ = d;
  apply_layout();
}
void rect_layout::set_size(vec2 size) {
  const rect p = parent_rect();
  // Anchors 0 and 1 in a parent 400 wide span 400, so asking for 300 stores a delta of -100.
  const vec2 span = (anchor_max_ - anchor_min_) * p.size();
  set_size_delta(size - span);
}

rect rect_layout::parent_rect() const {
  const transform* parent = get_transform().parent();
  return parent ? local_rect_of(parent->object()) : rect{};
}

rect rect_layout::local_rect() const {
  if (const canvas* c = root_canvas_on(object())) return centred(c->size());
  return local_rect_in(parent_rect());
}

rect rect_layout::local_rect_in(const rect& p) const {
  const vec2 size = (anchor_max_ - anchor_min_) * p.size() + size_delta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The pivot picks the point between the two anchors. With a parent from -200 to 200 and anchors
// 0.25 and 0.75, lo is -100 and hi is 100, so pivot 0.5 gives 0 and pivot 0 gives -100.
vec2 rect_layout::anchor_reference(const rect& p) const {
  const vec2 lo = p.min() + anchor_min_ * p.size();
  const vec2 hi = p.min() + anchor_max_ * p.size();
  return lo + (hi - lo) * pivot_;
}

void rect_layout::apply_layout() {
  if (root_canvas_on(object())) return;  // the canvas places itself
  apply_layout_in(parent_rect());
}

void rect_layout::apply_layout_in(const rect& parent) {
  read_back_moved_transform();
  transform& t = get_transform();
  const vec2 at = anchor_reference(parent) + anchored_position_;
  // Layout decides x and y only; z stays as the transform has it.
  const vec3 local{at.x, at.y, t.local_position().z};
  if (t.local_position() != local) t.set_local_position(local);
  written_local_ = local;
  written_ = true;
}

rect rect_layout::screen_rect() const {
  const rect r = local_rect();
  const transform& t = get_transform();
  vec2 lo{0}, hi{0};
  const vec2 corners[4] = {r.min(), {r.x + r.w, r.y}, r.max(), {r.x, r.y + r.h}};
  for (int i = 0; i < 4; ++i) {
    const vec3 w = t.transform_point(vec3(corners[i], 0));
    const vec2 p{w.x, w.y};
    // The first corner seeds both bounds, so the zeros they start from do not stretch the box.
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

vec2 rect_layout::screen_to_local(vec2 p) const {
  const transform& t = get_transform();
  const vec3 l = t.inverse_transform_point(vec3(p, t.position().z));
  return {l.x, l.y};
}

bool rect_layout::contains_screen_point(vec2 p) const {
  // Tested in local space, so a rotated element is hit within its own rect and not in the empty
  // corners of its bounding box.
  return local_rect().contains(screen_to_local(p));
}

canvas* rect_layout::owning_canvas() const {
  canvas* found = nullptr;
  // The walk does not stop at the first canvas: with nested ones the outermost wins.
  for (const transform* t = &get_transform(); t; t = t->parent())
    if (auto c = t->object().get_component<canvas>()) found = c.get();
  return found;
}

}  // namespace engine
