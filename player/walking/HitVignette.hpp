#pragma once
// The screen's answer to the player being hurt. Whenever the health bar's fill drops, the red
// edge images (the children of this object) flare to `PulseAlpha` and fade over `FadeTime`,
// the hit `Direction` shows where the shot came from and the camera shakes. Below `LowHealth`
// of a full bar the player is in danger: the red edges beat faintly once a second, the
// `DarkEdges` (images on its children, nested strips that darken most at the very edge) close
// in, the colour drains from the edges of the view (`EdgeDesaturation`, through the main
// camera) and the `Heartbeat` sounds on every beat, until the health is back or the level
// ends. Only the look: it reads the bar, changes nothing.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class audio_source;
class image;
}  // namespace engine

namespace trackshot {

class HitDirection;

class HitVignette : public engine::behaviour<HitVignette> {
 public:
  static constexpr std::string_view component_name = "HitVignette";

  engine::Ref<engine::image> HealthFill;
  float PulseAlpha = 0.55f;
  float FadeTime = 0.5f;
  float LowHealth = 0.3f;
  float LowHealthAlpha = 0.25f;
  engine::Ref<HitDirection> Direction;
  engine::Ref<engine::game_object> DarkEdges;
  float DarkAlpha = 0.35f;
  float EdgeDesaturation = 0.8f;
  engine::Ref<engine::audio_source> Heartbeat;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;
  void on_disabled() override;

  // How strongly the edges show now, 0 to 1.
  [[nodiscard]] float Strength() const { return strength_; }
  // The health is low: the dark edges show and the heart beats.
  [[nodiscard]] bool InDanger() const { return in_danger_; }

 private:
  void Hurt();
  // Advances the beat; true on the frame a new beat starts.
  bool Beat(float dt);
  void ShowDanger(float alpha, float desaturation);

  float last_fill_ = 1;
  float strength_ = 0;
  float beat_ = 0;
  bool beating_ = false;
  bool in_danger_ = false;
};

}  // namespace trackshot
