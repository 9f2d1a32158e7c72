/*
 * Shows its particles on the first frame, then handles each contact by the root of the entering
 * collider. A root for which blast_health gives null loses nothing.
 */
#include "props/explosives/Explosion.hpp"

#include "core/rules/enemy_health.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void Explosion::fields(engine::field_visitor& v) {
  engine::field(v, "ExplosionParticles", ExplosionParticles);
  engine::field(v, "DeactiveAfterUse", DeactiveAfterUse);
}

void Explosion::on_first_frame() { ExplosionParticles->set_active(true); }

void Explosion::on_trigger_enter(engine::collider& other) {
  engine::game_object& root = other.get_transform().root().object();
  if (enemy_health* enemy = blast_health(root)) blast_enemy(*enemy);
  // Outside the health check, so scenery ends the blast too; the parent's deactivation includes
  // this zone.
  if (DeactiveAfterUse) {
    engine::Ref<engine::transform> parent = get_transform().parent();
    parent->object().set_active(false);
  }
}

}  // namespace trackshot
