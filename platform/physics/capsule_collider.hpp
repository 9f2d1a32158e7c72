#pragma once
// Component "CapsuleCollider": a capsule along one local axis (0 x, 1 y, 2 z), its height
// measured end to end with the caps. A height below twice the radius gives a sphere.

#include <string_view>

#include "platform/physics/collider.hpp"

namespace engine {

class capsule_collider : public behaviour<capsule_collider, collider> {
 public:
  static constexpr std::string_view component_name = "CapsuleCollider";

  [[nodiscard]] float radius() const { return radius_; }
  void set_radius(float r);
  [[nodiscard]] float height() const { return height_; }
  void set_height(float h);
  [[nodiscard]] int direction() const { return direction_; }
  // Throws std::invalid_argument for an axis other than 0, 1 or 2.
  void set_direction(int axis);

  [[nodiscard]] collider_shape shape() const override;
  void fields(field_visitor& v) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
