#pragma once
// Which opaque items the sun's shadow map needs this frame, and which of them may stay in the
// baked map from an earlier frame. Most of a level stands still: its walls, crates and ground
// are drawn into a baked map once and kept while neither they nor the sun's box move; what
// moves (characters on their bones, a swinging door, a falling brick) is drawn each frame over
// a copy of it. A caster that stops moving is baked in on the next frame; a baked one that
// moves or goes away has the map baked again without it. Items whose box lies wholly outside
// the sun's box cast nothing there and are left out.

#include <cstdint>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/draw_plan.hpp"

namespace engine {

class shadow_casters {
 public:
  // Sorts this frame's opaque items for the sun's map of this light view-projection. The
  // items must outlive the lists below (until the next update).
  void update(const std::vector<draw_item>& opaque, const mat4& light_view_proj);

  // The baked map must be drawn again, from baked(), before moving() goes over it.
  [[nodiscard]] bool rebake() const { return rebake_; }
  [[nodiscard]] const std::vector<const draw_item*>& baked() const { return baked_items_; }
  [[nodiscard]] const std::vector<const draw_item*>& moving() const { return moving_items_; }

  // Forgets the baked map (a new context, a resized map): the next update bakes again.
  void reset() { have_bake_ = false; }

 private:
  struct entry {
    const renderer* source = nullptr;
    const mesh* shape = nullptr;
    std::uint64_t revision = 0;
    mat4 model{1};
    const draw_item* item = nullptr;
    bool tracked = false;  // has a source and no bones, so it can be matched from frame to frame
  };
  static bool before(const entry& a, const entry& b);
  static bool same_place(const entry& a, const entry& b);
  // Each of `of`'s entries that has its twin unchanged in `in` (both sorted), marked in `found`.
  static void match(const std::vector<entry>& of, const std::vector<entry>& in, std::vector<char>& found);

  std::vector<entry> now_, last_, bake_;
  std::vector<char> still_, kept_, baked_now_;
  std::vector<const draw_item*> baked_items_, moving_items_;
  mat4 baked_light_{0};
  bool have_bake_ = false;
  bool rebake_ = false;
};

// True when the box of `b` carried by `to_clip` (model, then a view-projection) lies wholly
// outside the clip volume on some side.
[[nodiscard]] bool outside_clip(const bounds& b, const mat4& to_clip);

}  // namespace engine
