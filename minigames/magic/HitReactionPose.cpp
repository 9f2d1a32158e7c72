/*
 * Turns Body a little each late frame toward the lean listed for the animator's current state, or
 * toward upright_ when none matches.
 */
#include "minigames/magic/HitReactionPose.hpp"

#include "platform/anim/animator.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void HitReactionPose::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "Body", Body);
  engine::field(v, "States", States);
  engine::field(v, "Leans", Leans);
  engine::field(v, "Rate", Rate);
}

void HitReactionPose::on_first_frame() { upright_ = Body->local_rotation(); }

void HitReactionPose::on_late_frame() {
  engine::transform& body = *Body;
  const std::string& now = Anim->current_state();
  engine::quat goal = upright_;
  // States without a lean at the same index are ignored; if a state is listed twice, the later
  // lean wins.
  for (std::size_t i = 0; i < States.size() && i < Leans.size(); ++i)
    if (States[i] == now) goal = upright_ * engine::euler(Leans[i]);
  const float dt = scene_ref().clock().delta();
  // Clamped so a long frame lands on the goal instead of passing it.
  body.set_local_rotation(engine::slerp(body.local_rotation(), goal, engine::clamp01(Rate * dt)));
}

}  // namespace trackshot
