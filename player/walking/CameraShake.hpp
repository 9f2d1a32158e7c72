#pragma once
// A short shake of the view when the player is hurt. It sits on the camera object and, after
// everything else of the frame has posed the camera, turns the drawn view by a small wobble that
// dies away over `Duration`. It never moves the camera's transform, so the aim ray cast from
// that camera and every game rule see the unshaken pose.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class camera;
}

namespace trackshot {

class CameraShake : public engine::behaviour<CameraShake> {
 public:
  static constexpr std::string_view component_name = "CameraShake";
  // The last one created wins.
  static inline engine::Ref<CameraShake> instance;

  // Degrees of the largest tilt, seconds of the shake, wobbles per second.
  float Strength = 1.8f;
  float Duration = 0.3f;
  float Frequency = 22;

  // Starts a shake at full strength (a running one starts again); a no-op without one.
  static void Kick();

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_late_frame() override;
  void on_disabled() override;

  // The turn of the drawn view now (identity when still).
  [[nodiscard]] engine::quat Offset() const;
  [[nodiscard]] bool Shaking() const { return left_ > 0; }

 private:
  void Apply(engine::quat offset);

  float left_ = 0;
  float phase_ = 0;
};

}  // namespace trackshot
