#pragma once
// Component "BoxCollider": a box of the given size around the centre, in local space.

#include <string_view>

#include "platform/physics/collider.hpp"

namespace engine {

class box_collider : public behaviour<box_collider, collider> {
 public:
  static constexpr std::string_view component_name = "BoxCollider";

  [[nodiscard]] vec3 size() const { return size_; }
  void set_size(vec3 s);

  [[nodiscard]] collider_shape shape() const override;
  void fields(field_visitor& v) override;

 private:
  vec3 size_{1};
};

}  // namespace engine
