#pragma once
// Component "Tracer": a shot's streak. Where it appears (at a gun's muzzle) it turns toward the
// point the main camera's view centre meets, the first collider along that line within `range`
// (or the end of the range), and flies there at `speed`, then removes its object. A child named
// "Flash" (the muzzle flash, and its light) stays behind at the muzzle, for `flash_seconds`, so
// every shot flashes once and briefly. It only shows the shot: the shot's own ray decides what
// was hit.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class tracer : public behaviour<tracer> {
 public:
  static constexpr std::string_view component_name = "Tracer";

  float speed = 180;  // metres per second
  float range = 120;  // metres along the view
  float flash_seconds = 0.05f;

  void fields(field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  [[nodiscard]] vec3 target() const { return target_; }

 private:
  vec3 target_{0};
  bool aimed_ = false;
};

}  // namespace engine
