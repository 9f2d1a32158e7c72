/*
 * Grows an object and fades its material over Duration seconds, then destroys the object.
 * on_enabled records the start time and original alpha, from which on_frame works out each frame
 * afresh.
 */
#include "minigames/magic/ElementBurst.hpp"

#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void ElementBurst::fields(engine::field_visitor& v) {
  engine::field(v, "StartSize", StartSize);
  engine::field(v, "EndSize", EndSize);
  engine::field(v, "Duration", Duration);
}

void ElementBurst::on_enabled() {
  // Enabling the object again does not restart the burst.
  if (begun_) return;
  begun_ = true;
  started_ = scene_ref().clock().time();
  get_transform().set_local_scale(engine::vec3{StartSize});
  if (auto r = object().get_component<engine::mesh_renderer>())
    start_alpha_ = r->material().color.a;
}

void ElementBurst::on_frame() {
  // A Duration of zero or less counts as finished, which also avoids dividing by zero.
  const float t =
      Duration > 0 ? static_cast<float>((scene_ref().clock().time() - started_) / Duration) : 1;
  if (t >= 1) {
    scene_ref().destroy(object());
    return;
  }
  get_transform().set_local_scale(engine::vec3{engine::lerp(StartSize, EndSize, t)});
  if (auto r = object().get_component<engine::mesh_renderer>())
    r->material().color.a = start_alpha_ * (1 - t);
}

}  // namespace trackshot
