/*
 * Shows a count on a HUD panel and keeps that panel clear of other pieces. Each frame Wanted turns
 * the game state into a number or -1, Show touches the panel only when that number changes, and
 * Place runs as long as there is a number, because the pieces to avoid can come and go. Place
 * always starts from the remembered home position, so drops do not add up and the panel returns
 * once the way is free.
 */
#include "core/cues/EnemyCounter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/GameManager.hpp"
#include "core/cues/goal_count.hpp"
#include "core/track/StopTrack.hpp"
#include "platform/scene/fields.hpp"
#include "platform/render/rect.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {

// The empty starting box is replaced by the first real one; merging it would stretch the result to
// the corner at 0, 0.
engine::rect merged(const engine::rect& a, const engine::rect& b) {
  if (a.w <= 0 && a.h <= 0) return b;
  const engine::vec2 lo = glm::min(a.min(), b.min()), hi = glm::max(a.max(), b.max());
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The screen box of a HUD piece with everything it shows under it.
engine::rect extent(const engine::transform& t, engine::rect box = {}) {
  if (!t.object().active_in_hierarchy()) return box;
  if (auto layout = t.object().get_component<engine::rect_layout>()) box = merged(box, layout->screen_rect());
  for (const engine::transform* c : t.children()) box = extent(*c, box);
  return box;
}

// The comparisons are strict, so boxes that only touch do not overlap, and a box without area
// overlaps nothing.
bool overlap(const engine::rect& a, const engine::rect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

}  // namespace

void EnemyCounter::fields(engine::field_visitor& v) {
  engine::field(v, "Panel", Panel);
  engine::field(v, "Count", Count);
  engine::field(v, "Avoid", Avoid);
  engine::field(v, "Gap", Gap);
  engine::field(v, "HideOnLevels", HideOnLevels);
}

// Screen pixels run up from the bottom: the panel goes down by lowering its box.
void EnemyCounter::Place() {
  const auto layout = Panel ? Panel->get_component<engine::rect_layout>() : engine::Ref<engine::rect_layout>{};
  if (!layout) return;
  const engine::vec2 now = layout->anchored_position();
  // Home is taken before Place first moves the panel; read later, it could be a lowered position.
  if (!home_known_) {
    home_ = now;
    home_known_ = true;
  }
  engine::rect box = layout->screen_rect();
  const float units = layout->local_rect().h;
  // Both sizes are divisors, directly or through `pixel`, so a panel without height is left where
  // it is.
  if (box.h <= 0 || units <= 0) return;
  const float pixel = units / box.h;  // canvas units per screen pixel
  // Moves the box back to where it would be at home. A panel now 20 units low, at 2 units per
  // pixel, is raised by 10 pixels.
  box.y += (home_.y - now.y) / pixel;
  float drop = 0;
  // A drop below one piece may land on another further down: one pass per piece at most.
  for (std::size_t pass = 0; pass <= Avoid.size(); ++pass) {
    float lowest = std::numeric_limits<float>::infinity();
    for (const engine::Ref<engine::game_object>& piece : Avoid)
      if (piece)
        if (const engine::rect r = extent(piece->get_transform()); overlap(box, r)) lowest = std::min(lowest, r.y);
    if (lowest == std::numeric_limits<float>::infinity()) break;
    // With the box at y 100 and 40 high, a piece whose bottom is at 120 and a gap of 4 pixels, the
    // top must come down from 140 to 116: a step of 24.
    const float step = box.y + box.h - (lowest - Gap / pixel);
    box.y -= step;
    drop += step;
  }
  const engine::vec2 wanted{home_.x, home_.y - drop * pixel};
  // The small tolerance keeps rounding from setting the position again every frame.
  if (std::abs(wanted.x - now.x) > 0.01f || std::abs(wanted.y - now.y) > 0.01f) layout->set_anchored_position(wanted);
}

void EnemyCounter::on_first_frame() { on_frame(); }

int EnemyCounter::Wanted() const {
  const GameManager* gm = GameManager::ins.get();
  if (!gm || !gm->IsGameStarted) return -1;
  if (std::find(HideOnLevels.begin(), HideOnLevels.end(), gm->PlayedLevel) != HideOnLevels.end()) return -1;
  const PlayerScript* player = PlayerScript::instance.get();
  if (player && player->IsDie) return -1;
  const int left = enemies_to_clear(*gm, player ? player->AllTracks.get() : nullptr);
  // Nothing left gives -1 rather than 0, so the panel hides instead of showing a zero.
  return left > 0 ? left : -1;
}

void EnemyCounter::on_frame() {
  const int wanted = Wanted();
  // shown_ starts at -2, which Wanted never returns, so the first pass always sets the panel, even
  // if only to hide it.
  if (wanted != shown_) Show(wanted);
  if (wanted >= 0) Place();
}

void EnemyCounter::Show(int wanted) {
  shown_ = wanted;
  if (Panel) Panel->set_active(wanted >= 0);
  if (wanted < 0 || !Count) return;
  // A few digits stay within the string's own buffer: a changing count allocates nothing.
  char digits[12];
  // to_chars adds no terminating zero, so the string is built from the end it returns.
  const auto end = std::to_chars(digits, digits + sizeof digits, wanted).ptr;
  Count->set_text(std::string(digits, end));
}

}  // namespace trackshot
