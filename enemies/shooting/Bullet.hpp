#pragma once
// A purely visual bullet: flies along its own negative x axis and is destroyed after a while.
// It has no collision or damage logic.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/time/routine.hpp"

namespace trackshot {

class Bullet : public engine::behaviour<Bullet> {
 public:
  static constexpr std::string_view component_name = "Bullet";

  // Units per second.
  float BulletSpeed = 0;
  // Seconds from creation to destruction.
  float TimeToDeactive = 2;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  engine::routine DeactivationTimer();
};

}  // namespace trackshot
