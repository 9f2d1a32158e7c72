/*
 * Boom is the one-way path: it takes the wall out of play, throws the pieces and then latches
 * IsBoom, which CheckForExplosion polls to start its effect. The throwing itself sits in
 * BurstPieces, which knows nothing of the latch and can run repeatedly.
 */
#include "props/explosives/DestroyWall.hpp"

#include "core/rules/take_out.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void DestroyWall::fields(engine::field_visitor& v) {
  engine::field(v, "ForceSpeed", ForceSpeed);
  engine::field(v, "MinXForce", MinXForce);
  engine::field(v, "MaxXForce", MaxXForce);
  engine::field(v, "MinYForce", MinYForce);
  engine::field(v, "MaxYForce", MaxYForce);
  engine::field(v, "MinZForce", MinZForce);
  engine::field(v, "MaxZForce", MaxZForce);
  engine::field(v, "IsBoom", IsBoom);
}

void DestroyWall::describe(engine::operations<DestroyWall>& ops) { ops.add("Boom", &DestroyWall::Boom); }

void DestroyWall::Boom() {
  if (IsBoom) return;
  take_out(object());
  BurstPieces();
  IsBoom = true;
}

// The desktop test key: the pieces burst again, the wall's state stays as it is.
void DestroyWall::on_frame() {
  if (engine::input_state::of(scene_ref()).key_down("space")) BurstPieces();
}

void DestroyWall::BurstPieces() {
  engine::random_source& random = scene_ref().random();
  for (engine::transform* piece : get_transform().children()) {
    engine::Ref<engine::rigid_body> body = piece->object().get_component<engine::rigid_body>();
    // The body has to leave kinematic mode before the velocity can carry it.
    body->set_is_kinematic(false);
    const float x = random.range(MinXForce, MaxXForce);
    const float y = random.range(MinYForce, MaxYForce);
    const float z = random.range(MinZForce, MaxZForce);
    // Scaling follows the draws: with an X range of -1 to 1 and ForceSpeed 5, the X velocity lies
    // between -5 and 5.
    body->set_velocity(engine::vec3{x, y, z} * ForceSpeed);
  }
}

}  // namespace trackshot
