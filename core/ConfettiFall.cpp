/*
 * Computes each confetti bit's position, width and alpha directly from the elapsed time instead of
 * adding up steps frame by frame. The first enabling records each child that has a rect, with its
 * laid-out place, size and alpha; later ones only rewind. The motion then goes through place,
 * which reads the shared time_, so time_ has to be set before place is called.
 */
#include "core/ConfettiFall.hpp"

#include <algorithm>
#include <cmath>

#include "platform/data/component_registry.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"

namespace trackshot {

namespace {
// A fixed spread per bit index in 0 .. 1, so each bit has its own motion without a random source.
float spread(std::size_t i, float salt) {
  const float x = std::sin(static_cast<float>(i) * 12.9898f + salt * 78.233f) * 43758.5453f;
  return x - std::floor(x);
}
}  // namespace

void ConfettiFall::fields(engine::field_visitor& v) {
  engine::field(v, "Gravity", Gravity);
  engine::field(v, "PopSpeed", PopSpeed);
  engine::field(v, "Drift", Drift);
  engine::field(v, "Tumble", Tumble);
  engine::field(v, "FadeAfter", FadeAfter);
  engine::field(v, "FadeTime", FadeTime);
}

void ConfettiFall::on_enabled() {
  time_ = 0;
  // Bits are captured once; capturing again would list each child twice.
  if (!bits_.empty()) {
    for (bit& b : bits_) place(b);
    return;
  }
  for (engine::transform* child : get_transform().children()) {
    auto rect = child->object().get_component<engine::rect_layout>();
    if (!rect) continue;
    auto picture = child->object().get_component<engine::image>();
    const std::size_t i = bits_.size();
    bits_.push_back({rect, picture, rect->anchored_position(), rect->size_delta(),
                     picture ? picture->get_color().a : 1.0f, PopSpeed * (0.3f + 0.7f * spread(i, 1)),
                     2 * engine::pi * spread(i, 2), 0.6f + 0.8f * spread(i, 3)});
  }
}

// Puts the bits back where they were laid out, for the next win and for the editor.
void ConfettiFall::on_disabled() {
  time_ = 0;
  for (bit& b : bits_) place(b);
}

void ConfettiFall::place(bit& b) const {
  const float t = time_;
  if (b.rect) {
    // Subtracting the sway at time zero makes x start at start.x whatever the bit's phase.
    const float x = b.start.x + Drift * std::sin(b.sway + 2.5f * t) - Drift * std::sin(b.sway);
    const float y = b.start.y + b.rise * t - 0.5f * Gravity * t * t;
    b.rect->set_anchored_position({x, y});
    // The floor of 0.15 keeps an edge-on bit visible as a thin strip.
    const float turn = std::abs(std::cos(engine::pi * Tumble * b.spin * t + b.sway));
    b.rect->set_size_delta({b.size.x * std::max(0.15f, turn), b.size.y});
  }
  if (b.picture) {
    engine::color c = b.picture->get_color();
    // With the default times, t = 2.1 gives (2.1 - 1.6) / 1.0 = 0.5, half the bit's own alpha; a
    // FadeTime of 0 switches at once and avoids the division.
    const float fade = FadeTime > 0 ? std::clamp((t - FadeAfter) / FadeTime, 0.0f, 1.0f)
                                    : (t >= FadeAfter ? 1.0f : 0.0f);
    c.a = b.alpha * (1 - fade);
    b.picture->set_color(c);
  }
}

void ConfettiFall::on_frame() {
  time_ += scene_ref().clock().delta();
  for (bit& b : bits_) place(b);
  if (time_ >= FadeAfter + FadeTime) object().set_active(false);
}

}  // namespace trackshot
