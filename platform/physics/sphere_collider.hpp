#pragma once
// Component "SphereCollider": a sphere around the centre. Under a non-uniform scale the radius
// follows the largest axis.

#include <string_view>

#include "platform/physics/collider.hpp"

namespace engine {

class sphere_collider : public behaviour<sphere_collider, collider> {
 public:
  static constexpr std::string_view component_name = "SphereCollider";

  [[nodiscard]] float radius() const { return radius_; }
  // Takes effect at the next step or query (a growing hit sphere changes it every step).
  void set_radius(float r);

  [[nodiscard]] collider_shape shape() const override;
  void fields(field_visitor& v) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
