#pragma once
// Destroys its object a set time after the object goes live: for spawned effects (a muzzle
// bullet, a blood puff) that would otherwise pile up in the scene.

#include "platform/scene/component.hpp"

namespace engine {

class lifetime : public behaviour<lifetime> {
 public:
  static constexpr std::string_view component_name = "Lifetime";
  float seconds = 1.0f;

  void fields(field_visitor& v) override { field(v, "seconds", seconds); }
  void on_enabled() override;

 private:
  bool scheduled_ = false;
};

}  // namespace engine
