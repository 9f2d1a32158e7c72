#include "minigames/brick_wall/DWGPhysicsCheck.hpp"

#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot::DWG {

namespace {
constexpr float rest_before_freeze = 2;
}

void DWGPhysicsCheck::fields(engine::field_visitor& v) {
  engine::field(v, "timer", timer);
  engine::field(v, "sleeping", sleeping);
}

void DWGPhysicsCheck::on_physics_step() {
  if (!body_) body_ = object().get_component<engine::rigid_body>();
  engine::rigid_body& body = *body_;
  // A kinematic body is never put to sleep by the simulation, yet nothing moves it: it rests.
  const bool asleep = body.is_kinematic() || body.is_sleeping();
  if (!asleep) {
    sleeping = false;
    timer = 0;
    return;
  }
  if (sleeping) return;
  timer += scene_ref().clock().delta();
  if (timer > rest_before_freeze) {
    body.set_is_kinematic(true);
    sleeping = true;
    timer = 0;
  }
}

}  // namespace trackshot::DWG
