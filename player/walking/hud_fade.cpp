/*
 * Does the arithmetic of a linear fade and writes an alpha to child images, skipping children
 * without one.
 */
#include "player/walking/hud_fade.hpp"

#include <algorithm>

#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/image.hpp"

namespace trackshot {

void set_children_alpha(engine::transform& parent, float alpha) {
  for (engine::transform* child : parent.children())
    if (auto img = child->object().get_component<engine::image>()) {
      engine::color c = img->get_color();
      c.a = alpha;
      img->set_color(c);
    }
}

float faded(float strength, float dt, float fade_time) {
  // With a fade_time of 0.5, a strength of 1 falls to 0.8 after 0.1 s; a fade_time of zero or less
  // takes off a full 1 at once.
  return std::max(0.0f, strength - (fade_time > 0 ? dt / fade_time : 1.0f));
}

}  // namespace trackshot
