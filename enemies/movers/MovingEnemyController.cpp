/*
 * Walks an enemy toward the player once play has started and the player is near enough. Each such
 * frame turns it, steps it forward and then corrects the step to the navigation mesh, if the level
 * has one. While Bubble is active the enemy also rises, and its walk animation is switched off.
 */
#include "enemies/movers/MovingEnemyController.hpp"

#include "core/GameManager.hpp"
#include "core/rules/turn_toward.hpp"
#include "platform/anim/animator.hpp"
#include "platform/nav/nav_surface.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

namespace {
// How far from a step the nearest point of the mesh is looked for.
constexpr engine::vec3 nav_search{2, 3, 2};
}  // namespace

void MovingEnemyController::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "Player", Player);
  engine::field(v, "HitPoint", HitPoint);
  engine::field(v, "SMR", SMR);
  engine::field(v, "OneTime", OneTime);
  engine::field(v, "MovingSpeed", MovingSpeed);
  engine::field(v, "RotationDamping", RotationDamping);
  engine::field(v, "Once", Once);
  engine::field(v, "Bubble", Bubble);
  engine::field(v, "VerticalSpeed", VerticalSpeed);
  engine::field(v, "DistanceToCheck", DistanceToCheck);
}

void MovingEnemyController::on_first_frame() {
  Anim = object().get_component<engine::animator>();
  // A level without surfaces has no mesh; asking for one would only log that it is empty.
  has_nav_mesh_ = static_cast<bool>(scene_ref().find_component<engine::nav_surface>());
}

void MovingEnemyController::on_frame() {
  if (!GameManager::ins->IsGameStarted) return;
  engine::transform& self = get_transform();
  const engine::vec3 target = Player->position();
  if (engine::distance(target, self.position()) >= DistanceToCheck) return;
  // Walk is switched on a single time; otherwise the next frame would turn it back on after the
  // bubble had cleared it.
  if (!Once) {
    Anim->set_bool("Walk", true);
    Once = true;
  }
  const float dt = scene_ref().clock().delta();
  // Taken before the step, as the place to return to when no mesh point is found near the new
  // position.
  const engine::vec3 here = self.position();
  turn_toward(self, target, RotationDamping, dt);
  self.translate(engine::axis::forward * (MovingSpeed * dt));
  stay_on_nav_mesh(here);
  if (Bubble->active_in_hierarchy()) {
    self.translate(engine::axis::up * (VerticalSpeed * dt));
    Anim->set_bool("Walk", false);
  }
}

void MovingEnemyController::stay_on_nav_mesh(engine::vec3 before) {
  // At zero speed there is no step to correct, so a standing enemy is not pulled onto the mesh.
  if (!has_nav_mesh_ || MovingSpeed == 0) return;
  const engine::nav_mesh* mesh = engine::nav_system::of(scene_ref()).mesh();
  if (!mesh) return;
  engine::transform& self = get_transform();
  const engine::vec3 step = self.position();
  const auto on_mesh = mesh->nearest_point(step, nav_search);
  // Only x and z come from the mesh, so height gained with the bubble is kept: a step to (4, 1.2,
  // 7) with nearest point (3.6, 1, 7) ends at (3.6, 1.2, 7).
  self.set_position(on_mesh ? engine::vec3{on_mesh->x, step.y, on_mesh->z} : before);
}

}  // namespace trackshot
