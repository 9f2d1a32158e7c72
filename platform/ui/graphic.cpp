/*
 * Multiplies the stored colour by the widget's tint, and lists the shared fields without the tint.
 */
#include "platform/ui/graphic.hpp"

namespace engine {

color graphic::drawn_color() const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

void graphic::graphic_fields(field_visitor& v) {
  field(v, "color", color_);
  field(v, "raycastTarget", raycast_target_);
}

}  // namespace engine
