/*
 * Resolves each collider that enters to the root of its hierarchy, so a hit on a limb strikes the
 * whole body. The walking and animation steps are optional, but take_out runs for whatever root
 * came in.
 */
#include "props/explosives/BarrelExplosion.hpp"

#include "core/rules/take_out.hpp"
#include "enemies/movers/MovingEnemyController.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void BarrelExplosion::fields(engine::field_visitor& v) { engine::field(v, "Mat", Mat); }

void BarrelExplosion::on_trigger_enter(engine::collider& other) {
  engine::game_object& root = other.get_transform().root().object();
  if (auto walker = root.get_component<MovingEnemyController>()) {
    walker->MovingSpeed = 0;
    walker->SMR->set_material(Mat);
  }
  // An animator left on would keep posing the limp body.
  if (auto anim = root.get_component<engine::animator>()) anim->set_enabled(false);
  take_out(root);
}

}  // namespace trackshot
