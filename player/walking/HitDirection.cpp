/*
 * Lays child dots along one line from the centre of the screen toward a remembered world position
 * and fades them out. NoteShooter stores the position, Pulse raises the strength to 1, and
 * on_frame lowers it, places the dots again and writes their alpha. Because they are placed again
 * on each fading frame, the dots follow the camera as it turns.
 */
#include "player/walking/HitDirection.hpp"

#include <cmath>

#include "platform/render/camera.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/rect_layout.hpp"
#include "player/walking/hud_fade.hpp"

namespace trackshot {

void HitDirection::fields(engine::field_visitor& v) {
  engine::field(v, "Radius", Radius);
  engine::field(v, "Spacing", Spacing);
  engine::field(v, "FadeTime", FadeTime);
}

void HitDirection::on_created() { instance = this; }

void HitDirection::on_first_frame() { set_children_alpha(get_transform(), 0); }

void HitDirection::NoteShooter(engine::vec3 shooter) {
  HitDirection* self = instance.get();
  if (!self) return;
  self->shooter_ = shooter;
  self->has_shooter_ = true;
}

void HitDirection::Pulse() {
  if (has_shooter_) strength_ = 1;
}

void HitDirection::on_frame() {
  // The frame that brings the strength to 0 still writes that alpha, so later frames can leave
  // here.
  if (strength_ <= 0) return;
  strength_ = faded(strength_, scene_ref().clock().delta(), FadeTime);
  Place();
  set_children_alpha(get_transform(), strength_);
}

// The bearing is taken on the ground plane, so looking up or down does not turn the ring.
void HitDirection::Place() {
  const engine::camera* eye = engine::camera::main(scene_ref());
  if (!eye) return;
  const engine::transform& view = eye->get_transform();
  const engine::vec3 ahead = engine::normalized(engine::vec3{view.forward().x, 0, view.forward().z});
  // A quarter turn clockwise seen from above: ahead (0, 0, 1) gives right (1, 0, 0), so a shooter
  // on the right has a positive angle.
  const engine::vec3 right{ahead.z, 0, -ahead.x};
  const engine::vec3 to = shooter_ - view.position();
  const float radians = std::atan2(glm::dot(to, right), glm::dot(to, ahead));
  bearing_ = radians * engine::rad2deg;
  const engine::vec2 along{std::sin(radians), std::cos(radians)};
  float r = Radius;
  for (engine::transform* dot : get_transform().children()) {
    if (auto rect = dot->object().get_component<engine::rect_layout>()) rect->set_anchored_position(along * r);
    r -= Spacing;
  }
}

}  // namespace trackshot
