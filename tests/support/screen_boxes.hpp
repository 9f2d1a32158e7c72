#pragma once
// Where HUD pieces show on the screen, for tests that check that one never covers another:
// the box of an element together with everything it shows under it, in screen pixels.

#include "platform/render/rect.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/rect_layout.hpp"

namespace test_support {

inline engine::rect screen_extent(const engine::transform& t, engine::rect box = {}) {
  if (!t.object().active_in_hierarchy()) return box;
  if (auto layout = t.object().get_component<engine::rect_layout>()) {
    const engine::rect r = layout->screen_rect();
    if (box.w <= 0 && box.h <= 0) {
      box = r;
    } else {
      const engine::vec2 lo = glm::min(box.min(), r.min()), hi = glm::max(box.max(), r.max());
      box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
  }
  for (const engine::transform* c : t.children()) box = screen_extent(*c, box);
  return box;
}

inline bool boxes_overlap(const engine::rect& a, const engine::rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Wholly on a screen of this size.
inline bool on_screen(const engine::rect& r, float width, float height) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height;
}

}  // namespace test_support
