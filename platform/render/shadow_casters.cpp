/*
 * Splits the frame's opaque items into those drawn into the baked map and those drawn over it.
 * Each update culls and sorts the items, then compares them with the last frame and with the bake.
 * Those comparisons decide whether to bake again and which list an item joins. The current entries
 * then become the last frame's.
 */
#include "platform/render/shadow_casters.hpp"

#include <algorithm>
#include <functional>

namespace engine {

// Compares with w instead of dividing by it, so a corner with w of zero or less needs no special
// case. All eight corners must lie beyond the same side: with w = 1, a box from x = -3 to x = 3
// spans the volume and is kept.
bool outside_clip(const bounds& b, const mat4& to_clip) {
  // Per side of the clip volume, whether every corner of the box lies beyond it.
  bool beyond[6] = {true, true, true, true, true, true};
  for (int i = 0; i < 8; ++i) {
    const vec3 corner = b.center + b.extents * vec3{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
    const vec4 c = to_clip * vec4{corner, 1};
    beyond[0] = beyond[0] && c.x < -c.w;
    beyond[1] = beyond[1] && c.x > c.w;
    beyond[2] = beyond[2] && c.y < -c.w;
    beyond[3] = beyond[3] && c.y > c.w;
    beyond[4] = beyond[4] && c.z < -c.w;
    beyond[5] = beyond[5] && c.z > c.w;
  }
  return std::any_of(std::begin(beyond), std::end(beyond), [](bool b) { return b; });
}

// Uses std::less because a plain < on unrelated pointers gives no guaranteed order.
bool shadow_casters::before(const entry& a, const entry& b) {
  if (a.source != b.source) return std::less<const renderer*>{}(a.source, b.source);
  return std::less<const mesh*>{}(a.shape, b.shape);
}

bool shadow_casters::same_place(const entry& a, const entry& b) {
  return a.source == b.source && a.shape == b.shape && a.revision == b.revision && a.model == b.model;
}

// Walks both lists once, and j only moves forward, so both must be sorted by before. Untracked
// entries keep their 0.
void shadow_casters::match(const std::vector<entry>& of, const std::vector<entry>& in, std::vector<char>& found) {
  found.assign(of.size(), 0);
  std::size_t j = 0;
  for (std::size_t i = 0; i < of.size(); ++i) {
    if (!of[i].tracked) continue;
    while (j < in.size() && before(in[j], of[i])) ++j;
    found[i] = j < in.size() && same_place(in[j], of[i]) ? 1 : 0;
  }
}

void shadow_casters::update(const std::vector<draw_item>& opaque, const mat4& light_view_proj) {
  now_.clear();
  if (now_.capacity() < 512) {
    for (auto* v : {&now_, &last_, &bake_}) reserve_for_a_fight(*v, 512);
    for (auto* v : {&still_, &kept_, &baked_now_}) reserve_for_a_fight(*v, 512);
    for (auto* v : {&baked_items_, &moving_items_}) reserve_for_a_fight(*v, 512);
  }
  for (const draw_item& item : opaque) {
    // A skinned body's bones carry it away from its mesh's box: it is never left out.
    const bool skinned = item.shape->skinned();
    if (!skinned && outside_clip(item.shape->bounds(), light_view_proj * item.model)) continue;
    now_.push_back({item.source, item.shape, item.shape->revision(), item.model, &item, item.source && !skinned});
  }
  std::sort(now_.begin(), now_.end(), before);
  match(now_, last_, still_);      // unchanged since the last frame
  match(now_, bake_, baked_now_);  // unchanged since the map was baked
  match(bake_, now_, kept_);       // baked casters still where they were baked

  // Bakes hold only entries that were still, and so tracked; a 0 in kept_ therefore means a baked
  // caster moved, changed its mesh or left the list.
  rebake_ = !have_bake_ || light_view_proj != baked_light_ ||
            std::find(kept_.begin(), kept_.end(), 0) != kept_.end();
  for (std::size_t i = 0; i < now_.size() && !rebake_; ++i)
    rebake_ = still_[i] && !baked_now_[i];  // came to rest since the bake

  baked_items_.clear();
  moving_items_.clear();
  // On the first update nothing is still, so the bake is empty and all casters count as moving. If
  // they rest, the second update bakes them and the third has nothing to redraw.
  if (rebake_) {
    bake_.clear();
    for (std::size_t i = 0; i < now_.size(); ++i) {
      if (still_[i]) {
        bake_.push_back(now_[i]);
        baked_items_.push_back(now_[i].item);
      } else {
        moving_items_.push_back(now_[i].item);
      }
    }
    baked_light_ = light_view_proj;
    have_bake_ = true;
  } else {
    for (std::size_t i = 0; i < now_.size(); ++i)
      if (!baked_now_[i]) moving_items_.push_back(now_[i].item);
  }
  // The item pointers kept in last_ and bake_ belong to earlier frames; later updates compare only
  // the other members.
  std::swap(now_, last_);
}

}  // namespace engine
