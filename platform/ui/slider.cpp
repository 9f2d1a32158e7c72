/*
 * Keeps a value inside a range and mirrors it into the anchors of a fill and a handle. A press or
 * drag becomes a fraction of the slide area, then a value that is clamped and perhaps rounded. The
 * visuals are set from the stored value and not from the pointer, so with whole numbers the handle
 * jumps from step to step.
 */
#include "platform/ui/slider.hpp"

#include <array>
#include <cmath>

#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

namespace {
constexpr std::array<std::string_view, 4> direction_names{"LeftToRight", "RightToLeft", "BottomToTop",
                                                          "TopToBottom"};

bool vertical(slider_direction d) {
  return d == slider_direction::bottom_to_top || d == slider_direction::top_to_bottom;
}
bool reversed(slider_direction d) {
  return d == slider_direction::right_to_left || d == slider_direction::top_to_bottom;
}
}  // namespace

std::span<const std::string_view> enum_names(slider_direction) { return direction_names; }

void slider::fields(field_visitor& v) {
  field(v, "interactable", interactable);
  field(v, "fillRect", fill_rect);
  field(v, "handleRect", handle_rect);
  field(v, "direction", direction);
  field(v, "minValue", min_);
  field(v, "maxValue", max_);
  field(v, "wholeNumbers", whole_numbers_);
  field(v, "value", value_);
  // Done last, because the range and the rounding it depends on come through the same visitor.
  value_ = clamped(value_);
}

float slider::clamped(float v) const {
  // NaN is the one value unequal to itself. It becomes the minimum here, since comparisons with it
  // are false and clamping could let it through.
  if (v != v) v = min_;
  // The range may run backwards, so the bounds are sorted first. Rounding uses bounds drawn
  // inwards: in 0.4 to 2.6, the value 2.6 rounds to 3 and is brought back to 2.
  const float lo = std::min(min_, max_);
  const float hi = std::max(min_, max_);
  v = clamp(v, lo, hi);
  // A range without a whole number in it keeps the value unrounded.
  if (whole_numbers_ && std::ceil(lo) <= std::floor(hi)) v = clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

void slider::set_value(float v) {
  value_ = clamped(v);
  update_visuals();
}

void slider::set_range(float min, float max) {
  min_ = min;
  max_ = max;
  set_value(value_);
}

void slider::set_whole_numbers(bool on) {
  whole_numbers_ = on;
  set_value(value_);
}

float slider::normalized_value() const {
  if (max_ == min_) return 0;
  // Holds for a backwards range too: 7.5 in 10 to 0 gives -2.5 / -10 = 0.25.
  return clamp01((value_ - min_) / (max_ - min_));
}

void slider::set_normalized_value(float t) { set_value(lerp(min_, max_, clamp01(t))); }

void slider::update_visuals() {
  const float t = normalized_value();
  const int axis = vertical(direction) ? 1 : 0;
  const bool rev = reversed(direction);
  if (rect_layout* fill = fill_rect.get()) {
    vec2 lo = fill->anchor_min(), hi = fill->anchor_max();
    // Only the sliding axis is touched. A reversed fill grows from the far end: at t = 0.25 it
    // spans 0.75 to 1, with the handle at 0.75.
    lo[axis] = rev ? 1 - t : 0;
    hi[axis] = rev ? 1 : t;
    if (lo != fill->anchor_min() || hi != fill->anchor_max()) fill->set_anchors(lo, hi);
  }
  if (rect_layout* handle = handle_rect.get()) {
    vec2 lo = handle->anchor_min(), hi = handle->anchor_max();
    lo[axis] = hi[axis] = rev ? 1 - t : t;
    if (lo != handle->anchor_min() || hi != handle->anchor_max()) handle->set_anchors(lo, hi);
  }
}

void slider::set_from_pointer(vec2 p) {
  // The area the handle slides in: the handle's parent, else the fill's, else the slider.
  rect_layout* area = nullptr;
  for (rect_layout* part : {handle_rect.get(), fill_rect.get()}) {
    // A handle whose parent has no rect_layout leaves area null, so the fill gets its turn.
    if (area || !part) continue;
    if (transform* parent = part->get_transform().parent())
      area = parent->object().get_component<rect_layout>().get();
  }
  if (!area) area = object().get_component<rect_layout>().get();
  if (!area) return;
  const rect r = area->local_rect();
  const vec2 local = area->screen_to_local(p);
  const int axis = vertical(direction) ? 1 : 0;
  const float extent = axis ? r.h : r.w;
  if (extent <= 0) return;
  // r.x and r.y are the low edges relative to the pivot. In an area 200 wide with a centred pivot,
  // local x 50 gives (50 + 100) / 200 = 0.75; points past the ends are clamped later.
  float t = ((axis ? local.y - r.y : local.x - r.x)) / extent;
  if (reversed(direction)) t = 1 - t;
  set_normalized_value(t);
}

void slider::on_pointer_down(const pointer_event& e) {
  if (interactable) set_from_pointer(e.position);
}

void slider::on_drag(const pointer_event& e) {
  if (interactable) set_from_pointer(e.position);
}

}  // namespace engine
