#pragma once
// What a UI element shows and what the pointer can hit: the common part of images and texts.

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class graphic : public component {
 public:
  [[nodiscard]] color get_color() const { return color_; }
  void set_color(color c) { color_ = c; }
  // Whether the pointer hits this element (the hit goes to it or its nearest listening ancestor).
  [[nodiscard]] bool raycast_target() const { return raycast_target_; }
  void set_raycast_target(bool on) { raycast_target_ = on; }

  // A multiplier set by the widget that owns this graphic (a pressed or disabled button).
  [[nodiscard]] color tint() const { return tint_; }
  void set_tint(color c) { tint_ = c; }
  // Colour times tint, as drawn.
  [[nodiscard]] color drawn_color() const;

 protected:
  void graphic_fields(field_visitor& v);

  color color_{1, 1, 1, 1};
  bool raycast_target_ = true;
  color tint_{1, 1, 1, 1};
};

}  // namespace engine
