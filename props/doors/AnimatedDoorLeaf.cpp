/*
 * Polls the door animator's bool every frame and slides the leaf toward the shut or open position,
 * so a change of state halfway simply turns it round.
 */
#include "props/doors/AnimatedDoorLeaf.hpp"

#include "platform/anim/animator.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void AnimatedDoorLeaf::fields(engine::field_visitor& v) {
  engine::field(v, "Door", Door);
  engine::field(v, "Paraname", Paraname);
  engine::field(v, "OpenOffset", OpenOffset);
  engine::field(v, "Speed", Speed);
}

void AnimatedDoorLeaf::on_first_frame() { shut_ = get_transform().local_position(); }

void AnimatedDoorLeaf::on_frame() {
  const engine::vec3 goal = Door->get_bool(Paraname) ? shut_ + OpenOffset : shut_;
  engine::transform& t = get_transform();
  if (t.local_position() == goal) return;
  // The step stops at the goal without overshooting, so the equality test above can come true; 3
  // units at speed 4 take 0.75 s.
  t.set_local_position(engine::move_towards(t.local_position(), goal, Speed * scene_ref().clock().delta()));
}

}  // namespace trackshot
