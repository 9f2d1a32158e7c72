#pragma once
// Where the hurt came from: when the player is hit (the red edges flare), the dots on this
// object's children gather on a ring round the cross-hair on the side of the last enemy that
// fired a hurting burst, the first child outermost, and fade over `FadeTime`. The ring's top is
// straight ahead, its bottom behind. Only the look: it reads poses and changes nothing.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class HitDirection : public engine::behaviour<HitDirection> {
 public:
  static constexpr std::string_view component_name = "HitDirection";
  // The last one created wins.
  static inline engine::Ref<HitDirection> instance;

  // Canvas units from the cross-hair to the outermost dot, and between dots.
  float Radius = 230;
  float Spacing = 34;
  float FadeTime = 1.2f;

  // An enemy at `shooter` fires a burst that hurts; a no-op without an indicator in the scene.
  static void NoteShooter(engine::vec3 shooter);
  // The player was hit: the dots show toward the last shooter noted (nothing if none was).
  void Pulse();

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;

  [[nodiscard]] float Strength() const { return strength_; }
  // Degrees clockwise from straight ahead to the shooter, as the ring shows it.
  [[nodiscard]] float Bearing() const { return bearing_; }

 private:
  void Place();

  engine::vec3 shooter_{0};
  bool has_shooter_ = false;
  float strength_ = 0;
  float bearing_ = 0;
};

}  // namespace trackshot
