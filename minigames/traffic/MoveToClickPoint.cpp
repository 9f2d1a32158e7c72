#include "minigames/traffic/MoveToClickPoint.hpp"

#include "core/GameManager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/input/input_state.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/slider.hpp"

namespace trackshot {

void MoveToClickPoint::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "agent", agent);
  engine::field(v, "HitPos", HitPos);
  engine::field(v, "IsMove", IsMove);
  engine::field(v, "GetOutOfdoor", GetOutOfdoor);
  engine::field(v, "AgentFinalDestination", AgentFinalDestination);
  engine::field(v, "ProgressionBar", ProgressionBar);
}

void MoveToClickPoint::on_created() { instance = this; }

void MoveToClickPoint::on_first_frame() {
  // The character walks in world space as its own root, so the triggers and guards that look
  // for the root tagged "Player" find it, as they find the walking player.
  get_transform().detach();
  agent = object().get_component<engine::nav_agent>();
  // The level's navigation mesh is built now, behind the start screen, not at the first tap.
  (void)engine::nav_system::of(scene_ref()).mesh();
  const float d = DistanceToFinal();
  ProgressionBar->set_range(0, d);
  ProgressionBar->set_value(d);
}

void MoveToClickPoint::on_frame() {
  GameManager& gm = *GameManager::ins;
  if (!gm.IsGameStarted) return;
  if (gm.LevelFailed->active_self()) {
    Stop();
    return;
  }
  UpdateBar(scene_ref().clock().delta());
  if (GetOutOfdoor) {
    WalkOut();
    return;
  }
  TakeTap();
  if (IsMove && engine::distance(get_transform().position(), HitPos) < arrival) Stop();
}

// Eases toward the remaining distance less 3 units.
void MoveToClickPoint::UpdateBar(float dt) {
  engine::slider& bar = *ProgressionBar;
  bar.set_value(engine::lerp(bar.value(), DistanceToFinal() - 3, 3 * dt));
}

void MoveToClickPoint::WalkOut() {
  const engine::vec3 target = AgentFinalDestination->position();
  agent->set_stopped(false);
  // A destination that has not moved keeps its path rather than planning it again each frame.
  if (!exit_planned_ || target != planned_exit_ || !agent->has_path()) {
    (void)agent->set_destination(target);
    planned_exit_ = target;
    exit_planned_ = true;
  }
  Anim->set_bool("Walk", true);
}

void MoveToClickPoint::TakeTap() {
  engine::scene& s = scene_ref();
  const engine::input_state& input = engine::input_state::of(s);
  if (!input.mouse_button_down(0)) return;
  const engine::camera* cam = engine::camera::main(s);
  if (!cam) return;
  const engine::ray r = cam->screen_point_to_ray(input.mouse_position());
  engine::raycast_hit hit;
  if (!engine::raycast(s, r.origin, r.direction, hit, tap_reach)) return;
  agent->set_stopped(false);
  Anim->set_bool("Walk", true);
  (void)agent->set_destination(hit.point);
  HitPos = hit.point;
  IsMove = true;
}

void MoveToClickPoint::Stop() {
  Anim->set_bool("Walk", false);
  IsMove = false;
  agent->set_stopped(true);
}

float MoveToClickPoint::DistanceToFinal() const {
  return engine::distance(get_transform().position(), AgentFinalDestination->position());
}

}  // namespace trackshot
