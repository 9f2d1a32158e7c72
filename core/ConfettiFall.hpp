#pragma once
// Confetti of a win: each child bit of this object (a UI rect with an image) pops up, falls under
// gravity, drifts from side to side, tumbles (its width flips as a paper turning over) and fades
// out; then the object deactivates itself. Each activation starts the fall again from the
// bits' laid-out places. The motion follows game time and each bit's index, so runs repeat.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class rect_layout;
class image;
}  // namespace engine

namespace trackshot {

class ConfettiFall : public engine::behaviour<ConfettiFall> {
 public:
  static constexpr std::string_view component_name = "ConfettiFall";

  float Gravity = 1400;   // canvas pixels per second²
  float PopSpeed = 520;   // the fastest upward start, canvas pixels per second
  float Drift = 60;       // side-to-side sway, canvas pixels
  float Tumble = 1.6f;    // turns per second
  float FadeAfter = 1.6f;  // seconds before a bit starts to fade
  float FadeTime = 1.0f;  // seconds of fading

  void fields(engine::field_visitor& v) override;
  void on_enabled() override;
  void on_disabled() override;
  void on_frame() override;

  // Seconds since the fall began.
  [[nodiscard]] float elapsed() const { return time_; }

 private:
  struct bit {
    engine::Ref<engine::rect_layout> rect;
    engine::Ref<engine::image> picture;
    engine::vec2 start;
    engine::vec2 size;
    float alpha;
    float rise;   // upward start speed
    float sway;   // phase of the drift
    float spin;   // tumble speed factor
  };
  void place(bit& b) const;

  std::vector<bit> bits_;
  float time_ = 0;
};

}  // namespace trackshot
