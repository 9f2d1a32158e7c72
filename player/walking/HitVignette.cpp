/*
 * Watches the fill of a health image and turns it into edge alpha, a heartbeat sound and a
 * desaturated camera edge. Each frame compares the fill with the one stored before, fades the hit
 * strength, and shows the stronger of the hit flare and the low-health pulse. Leaving danger and
 * being disabled both go through ShowDanger with zeros, which clears the dark edges and the camera
 * setting together.
 */
#include "player/walking/HitVignette.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/image.hpp"
#include "player/walking/CameraShake.hpp"
#include "player/walking/HitDirection.hpp"
#include "player/walking/hud_fade.hpp"

namespace trackshot {

namespace {
constexpr float beat_seconds = 1;
constexpr float two_pi = 6.2831853f;
}  // namespace

void HitVignette::fields(engine::field_visitor& v) {
  engine::field(v, "HealthFill", HealthFill);
  engine::field(v, "PulseAlpha", PulseAlpha);
  engine::field(v, "FadeTime", FadeTime);
  engine::field(v, "LowHealth", LowHealth);
  engine::field(v, "LowHealthAlpha", LowHealthAlpha);
  engine::field(v, "Direction", Direction);
  engine::field(v, "DarkEdges", DarkEdges);
  engine::field(v, "DarkAlpha", DarkAlpha);
  engine::field(v, "EdgeDesaturation", EdgeDesaturation);
  engine::field(v, "Heartbeat", Heartbeat);
}

void HitVignette::on_first_frame() {
  // Starting from the real fill keeps a bar that begins partly empty from counting as a hit.
  if (HealthFill) last_fill_ = HealthFill->fill_amount();
  set_children_alpha(get_transform(), 0);
  ShowDanger(0, 0);
}

void HitVignette::on_frame() {
  const float dt = scene_ref().clock().delta();
  const float fill = HealthFill ? HealthFill->fill_amount() : 1;
  if (fill < last_fill_ - 1e-4f) Hurt();
  last_fill_ = fill;
  strength_ = faded(strength_, dt, FadeTime);
  float alpha = PulseAlpha * strength_;
  // An empty bar is not danger, so the beat and the dark edges stop at 0.
  in_danger_ = fill > 0 && fill < LowHealth;
  if (in_danger_) {
    if (Beat(dt) && Heartbeat) Heartbeat->play();
    // The cosine is 1 as a beat starts and -1 half a second later, so the edges are brightest with
    // the sound and swell stays between 0.8 and 1.
    const float pulse = 0.5f + 0.5f * std::cos(beat_ / beat_seconds * two_pi);
    alpha = std::max(alpha, LowHealthAlpha * pulse);
    const float swell = 0.8f + 0.2f * pulse;
    ShowDanger(DarkAlpha * swell, EdgeDesaturation * swell);
  } else {
    beat_ = 0;
    beating_ = false;
    ShowDanger(0, 0);
  }
  set_children_alpha(get_transform(), alpha);
}

// The bar eases down over several frames for one hit; only the first of them starts the cues.
void HitVignette::Hurt() {
  if (strength_ < 0.8f) {
    if (Direction) Direction->Pulse();
    CameraShake::Kick();
  }
  strength_ = 1;
}

// The first frame in danger starts a beat, and so does every wrap of the beat clock.
bool HitVignette::Beat(float dt) {
  const bool first = !beating_;
  beating_ = true;
  const float before = beat_;
  // With beat_ at 0.99 and dt at 0.02 the clock wraps to 0.01, which is below the value before and
  // so marks a new beat.
  beat_ = std::fmod(beat_ + dt, beat_seconds);
  return first || beat_ < before;
}

// A hidden HUD leaves no grey edges behind it.
void HitVignette::on_disabled() { ShowDanger(0, 0); }

void HitVignette::ShowDanger(float alpha, float desaturation) {
  if (DarkEdges) set_children_alpha(DarkEdges->get_transform(), alpha);
  if (engine::camera* cam = engine::camera::main(scene_ref())) cam->edge_desaturation = desaturation;
}

}  // namespace trackshot
