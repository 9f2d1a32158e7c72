#pragma once
// Component "Rigidbody2D": marks a 2D object whose overlaps with other 2D colliders are
// reported. 2D bodies are not simulated: they move only with their transforms, as kinematic
// bodies do. One that is not marked kinematic is treated as kinematic, with a warning.

#include <string_view>

#include "platform/scene/component.hpp"

namespace engine {

class rigid_body_2d : public behaviour<rigid_body_2d> {
 public:
  static constexpr std::string_view component_name = "Rigidbody2D";

  [[nodiscard]] bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool k);

  void fields(field_visitor& v) override;
  void on_enabled() override;

 private:
  void warn_if_dynamic() const;
  bool is_kinematic_ = true;
};

}  // namespace engine
