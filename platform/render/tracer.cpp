/*
 * Aims once, then flies straight. The first frame fixes a target point and sets aimed_; each later
 * frame only closes the distance to that point, so camera movement after the shot does not bend
 * the path.
 */
#include "platform/render/tracer.hpp"

#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

void tracer::fields(field_visitor& v) {
  field(v, "speed", speed);
  field(v, "range", range);
  field(v, "flash_seconds", flash_seconds);
}

void tracer::on_first_frame() {
  transform& t = get_transform();
  if (transform* flash = t.find("Flash")) {
    // Detached before the streak turns, so the flash neither rotates nor flies with it.
    flash->set_parent(nullptr, true);
    scene_ref().destroy(flash->object(), flash_seconds);
  }
  const camera* eye = camera::main(scene_ref());
  const vec3 from = eye ? eye->get_transform().position() : t.position();
  const vec3 along = eye ? eye->get_transform().forward() : t.forward();
  raycast_hit hit;
  target_ = raycast(scene_ref(), from, along, hit, range, layers::default_raycast_mask(), query_triggers::ignore)
                ? hit.point
                : from + along * range;
  const vec3 to_target = target_ - t.position();
  // A target right at the muzzle gives no direction to normalize, so the rotation stays.
  if (length(to_target) > 1e-4f) t.set_rotation(look_rotation(normalize(to_target)));
  aimed_ = true;
}

void tracer::on_frame() {
  if (!aimed_) return;
  transform& t = get_transform();
  const vec3 to_target = target_ - t.position();
  const float left = length(to_target);
  const float step = speed * scene_ref().clock().delta();
  // Also catches left == 0 before the division below. At speed 180 and a delta of 1/60 s the step
  // is 3 metres.
  if (left <= step) {
    scene_ref().destroy(object());
    return;
  }
  t.set_position(t.position() + to_target * (step / left));
}

}  // namespace engine
