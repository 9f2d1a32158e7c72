#include "props/explosives/Explosion.hpp"

#include "enemies/movers/HockeyEnemy.hpp"
#include "enemies/shooting/ShootingAI.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

namespace {
constexpr float blast_damage = 100;
}

void Explosion::fields(engine::field_visitor& v) {
  engine::field(v, "ExplosionParticles", ExplosionParticles);
  engine::field(v, "DeactiveAfterUse", DeactiveAfterUse);
}

void Explosion::on_first_frame() { ExplosionParticles->set_active(true); }

void Explosion::on_trigger_enter(engine::collider& other) {
  engine::game_object& root = other.get_transform().root().object();
  if (root.compare_tag("Enemy")) {
    if (auto charger = root.get_component<HockeyEnemy>()) charger->MyHealth -= blast_damage;
    if (auto enemy = root.get_component<ShootingAI>()) enemy->MyHealth -= blast_damage;
  }
  if (DeactiveAfterUse) {
    engine::Ref<engine::transform> parent = get_transform().parent();
    parent->object().set_active(false);
  }
}

}  // namespace trackshot
