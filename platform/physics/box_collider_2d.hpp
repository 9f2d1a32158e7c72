#pragma once
// Component "BoxCollider2D": a rectangle of the given size around the offset.

#include <string_view>

#include "platform/physics/collider_2d.hpp"

namespace engine {

class box_collider_2d : public behaviour<box_collider_2d, collider_2d> {
 public:
  static constexpr std::string_view component_name = "BoxCollider2D";

  [[nodiscard]] vec2 size() const { return size_; }
  void set_size(vec2 s) { size_ = s; }

  [[nodiscard]] engine::bounds bounds() const override;
  void fields(field_visitor& v) override;

 private:
  vec2 size_{1};
};

}  // namespace engine
