/*
 * Blasts nearby bricks loose on the first collision, then removes its own component.
 * on_collision_enter sets spent_ before it calls ExplodeForce. That searches a sphere around this
 * object and pushes the tagged bodies it finds, using the same radius for the search and the push.
 */
#include "minigames/brick_wall/DWGDestroyer.hpp"

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot::DWG {

void DWGDestroyer::fields(engine::field_visitor& v) {
  engine::field(v, "radius", radius);
  engine::field(v, "force", force);
}

void DWGDestroyer::on_collision_enter(const engine::collision&) {
  // The component goes at the end of the frame; later contacts of this step must not blast again.
  if (spent_) return;
  spent_ = true;
  ExplodeForce();
  scene_ref().destroy(*this);
}

void DWGDestroyer::ExplodeForce() {
  const engine::vec3 centre = get_transform().position();
  for (engine::collider* c : engine::overlap_sphere(scene_ref(), centre, radius)) {
    engine::game_object& brick = c->object();
    if (!brick.compare_tag("Destructible")) continue;
    engine::Ref<engine::rigid_body> body = brick.get_component<engine::rigid_body>();
    if (!body) continue;
    // Wall bricks are laid kinematic, and forces do not move a kinematic body, so this must come
    // before the push.
    body->set_is_kinematic(false);
    body->add_explosion_force(force, centre, radius, 0, engine::force_mode::force);
  }
}

}  // namespace trackshot::DWG
