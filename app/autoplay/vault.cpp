// The Vault's bot. It drags the brush over each patch of grime until the keypad is clean and
// parks the brush where it started, scratches the plate in strokes over the label until the
// digits show, reads them off the label and taps them on the keypad, then enter. A wrong code
// (the keypad says so) sends it back to read the label again.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "minigames/code/CodeFinder.hpp"
#include "minigames/code/CodeKeypad.hpp"
#include "minigames/scratch/BrushHandler.hpp"
#include "minigames/scratch/BrushTest.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_system.hpp"

namespace trackshot::autoplay_bot {

namespace {

using engine::vec2;

// How far the finger moves in one frame, and how close counts as arrived.
constexpr float finger_speed = 36;
constexpr float arrived = 2;
// Strokes run this many brush radii apart, so neighbouring strokes overlap.
constexpr float stroke_spacing = 1.3f;
// The share of the label's pixels that must be uncovered before the digits count as read.
constexpr float readable_share = 0.97f;
constexpr int frames_between_key_taps = 4;

engine::rect screen_rect(const engine::game_object& o) {
  auto layout = o.get_component<engine::rect_layout>();
  return layout ? layout->screen_rect() : engine::rect{};
}

class vault final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene& s) const override {
    auto finder = s.find_component<CodeFinder>();
    return finder && finder->is_active_and_enabled();
  }
  void act(controls& c) override;

 private:
  enum class phase { wipe, park, scratch, type, wait };

  void start(engine::scene& s);
  void wipe(controls& c);
  void park(controls& c);
  void scratch(controls& c);
  void type(controls& c);
  void wait(controls& c);
  // Moves the held finger toward `to`, a step per frame; true once it is there.
  bool slide(controls& c, vec2 to);
  [[nodiscard]] vec2 brush_centre() const { return screen_rect(brush_->object()).center(); }
  [[nodiscard]] float uncovered_share() const;
  void plan_strokes(float shift);
  [[nodiscard]] engine::button* key_for(engine::scene& s, const std::string& operation, const std::string& argument) const;

  const engine::scene* scene_ = nullptr;
  phase phase_ = phase::wipe;
  engine::Ref<CodeFinder> finder_;
  engine::Ref<CodeKeypad> keypad_;
  engine::Ref<BrushHandler> brush_;
  engine::Ref<BrushTest> cover_;
  vec2 brush_home_{0, 0};
  std::vector<vec2> strokes_;
  std::size_t next_point_ = 0;
  int passes_ = 0;
  std::string code_;
  std::size_t typed_ = 0;
  int key_wait_ = 0;
  bool key_down_ = false;
};

void vault::start(engine::scene& s) {
  scene_ = &s;
  phase_ = phase::wipe;
  finder_ = s.find_component<CodeFinder>();
  keypad_ = s.find_component<CodeKeypad>();
  brush_ = s.find_component<BrushHandler>();
  brush_home_ = brush_ ? brush_centre() : vec2{0, 0};
  // The cover the code lies under: the scratch picture whose rectangle holds the label.
  cover_ = nullptr;
  if (finder_ && finder_->CodeTxt) {
    const vec2 label_at = screen_rect(finder_->CodeTxt->object()).center();
    for (const auto& b : s.components_of<BrushTest>())
      if (screen_rect(b->object()).contains(label_at)) cover_ = b;
  }
  strokes_.clear();
  next_point_ = 0;
  passes_ = 0;
  code_.clear();
  typed_ = 0;
  key_wait_ = 0;
  key_down_ = false;
}

void vault::act(controls& c) {
  GameManager& gm = *GameManager::ins;
  if (!gm.IsGameStarted) {
    c.release();
    return;
  }
  if (scene_ != &c.scene()) start(c.scene());
  // A code level put together otherwise (no label under a cover, no keypad) is not one it knows.
  if (!finder_ || !finder_->CodeTxt || !keypad_ || !keypad_->Message || !cover_) {
    c.release();
    return;
  }
  switch (phase_) {
    case phase::wipe: return wipe(c);
    case phase::park: return park(c);
    case phase::scratch: return scratch(c);
    case phase::type: return type(c);
    case phase::wait: return wait(c);
  }
}

bool vault::slide(controls& c, vec2 to) {
  const vec2 d = to - c.touch().at();
  const float len = glm::length(d);
  if (len <= arrived) return true;
  c.touch().move_by(c.input(), len > finger_speed ? d * (finger_speed / len) : d);
  return false;
}

// The brush takes the grime nearest to it, one patch after another, without lifting.
void vault::wipe(controls& c) {
  const std::vector<engine::Ref<engine::game_object>>& grime = c.scene().objects_with_tag("Images");
  if (grime.empty() || !brush_) {
    phase_ = phase::park;
    return;
  }
  if (!c.touch().down()) {
    c.touch().press(c.input(), brush_centre());
    return;
  }
  const vec2 at = brush_centre();
  vec2 target = at;
  float best = std::numeric_limits<float>::max();
  for (const engine::Ref<engine::game_object>& g : grime)
    if (const vec2 centre = screen_rect(*g).center(); glm::distance(centre, at) < best) {
      best = glm::distance(centre, at);
      target = centre;
    }
  // The brush trails the finger by where the drag began: aim the finger by that offset.
  const vec2 finger_goal = target + (c.touch().at() - at);
  slide(c, finger_goal);
}

// The brush goes back off the keypad, so that it does not cover a key.
void vault::park(controls& c) {
  // Closer than a drag's start, a press would not move it at all.
  if (!brush_ || glm::distance(brush_centre(), brush_home_) <= engine::ui_system::default_drag_threshold + arrived) {
    c.release();
    phase_ = phase::scratch;
    return;
  }
  if (!c.touch().down()) {
    c.touch().press(c.input(), brush_centre());
    return;
  }
  slide(c, brush_home_ + (c.touch().at() - brush_centre()));
}

// Back and forth over the label, row by row, a brush width apart.
void vault::plan_strokes(float shift) {
  strokes_.clear();
  next_point_ = 0;
  const engine::rect label = screen_rect(finder_->CodeTxt->object());
  const engine::rect cover = screen_rect(cover_->object());
  const float radius = static_cast<float>(cover_->erSize) * cover.w / static_cast<float>(cover_->m_Texture->width());
  const float step = std::max(4.0f, radius * stroke_spacing);
  bool rightward = true;
  for (float y = label.y + label.h - radius * 0.5f - shift; y > label.y; y -= step) {
    const float from = rightward ? label.x : label.x + label.w;
    const float to = rightward ? label.x + label.w : label.x;
    strokes_.push_back({from, y});
    strokes_.push_back({to, y});
    rightward = !rightward;
  }
  strokes_.push_back({rightward ? label.x : label.x + label.w, label.y + radius * 0.5f});
  strokes_.push_back({rightward ? label.x + label.w : label.x, label.y + radius * 0.5f});
}

// What a player sees of the label: how much of the cover over it is gone.
float vault::uncovered_share() const {
  const engine::texture& t = *cover_->m_Texture;
  const engine::rect cover = screen_rect(cover_->object());
  const engine::rect label = screen_rect(finder_->CodeTxt->object());
  auto to_px = [&](float v, float lo, float size, int n) {
    return std::clamp(static_cast<int>((v - lo) / size * static_cast<float>(n)), 0, n);
  };
  const int x0 = to_px(label.x, cover.x, cover.w, t.width()), x1 = to_px(label.x + label.w, cover.x, cover.w, t.width());
  const int y0 = to_px(label.y, cover.y, cover.h, t.height()), y1 = to_px(label.y + label.h, cover.y, cover.h, t.height());
  int clear = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all)
      if (t.get_pixel32(x, y).a == 0) ++clear;
  return all == 0 ? 0 : static_cast<float>(clear) / static_cast<float>(all);
}

void vault::scratch(controls& c) {
  if (!cover_ || !cover_->m_Texture) return;
  if (uncovered_share() >= readable_share) {
    c.release();
    code_ = finder_->CodeTxt->get_text();
    typed_ = 0;
    phase_ = phase::type;
    return;
  }
  if (next_point_ >= strokes_.size()) {
    // Each new pass runs between the rows of the last one.
    c.release();
    plan_strokes(static_cast<float>(passes_++ % 2) * 12.0f);
    return;
  }
  if (!c.touch().down()) {
    c.touch().press(c.input(), strokes_[next_point_++]);
    return;
  }
  if (slide(c, strokes_[next_point_])) ++next_point_;
}

engine::button* vault::key_for(engine::scene& s, const std::string& operation, const std::string& argument) const {
  for (const auto& b : s.components_of<engine::button>())
    for (const auto& binding : b->on_click)
      if (binding.component == CodeKeypad::component_name && binding.operation == operation &&
          binding.arguments == argument && binding.target.get() == &keypad_->object())
        return b.get();
  return nullptr;
}

// One key a few frames: down, up, a short pause; the digits and then enter.
void vault::type(controls& c) {
  if (key_down_) {
    c.release();
    key_down_ = false;
    key_wait_ = frames_between_key_taps;
    return;
  }
  if (key_wait_ > 0) {
    --key_wait_;
    return;
  }
  const bool enter = typed_ >= code_.size();
  engine::button* key = enter ? key_for(c.scene(), "Enter", "") : key_for(c.scene(), "Press", std::string(1, code_[typed_]));
  if (!key) return;
  const vec2 at = screen_rect(key->object()).center();
  // Grime or the brush over the key would take the tap: clean up first.
  if (engine::ui_system::listener_for(engine::ui_system::of(c.scene()).raycast(c.scene(), at)) != &key->object()) {
    phase_ = phase::wipe;
    return;
  }
  c.touch().press(c.input(), at);
  key_down_ = true;
  ++typed_;
  if (enter) phase_ = phase::wait;
}

void vault::wait(controls& c) {
  c.release();
  if (keypad_->Message->get_text() == keypad_->WrongText) {
    strokes_.clear();
    next_point_ = 0;
    phase_ = phase::scratch;
  }
}

}  // namespace

std::unique_ptr<strategy> vault_strategy() { return std::make_unique<vault>(); }

}  // namespace trackshot::autoplay_bot
