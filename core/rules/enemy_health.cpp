/*
 * Finds the health on a struck root and takes fixed amounts from it. Shots and blasts share one
 * lookup, which can give null, so callers test its result before passing it on by reference.
 */
#include "core/rules/enemy_health.hpp"

#include "platform/scene/game_object.hpp"

namespace trackshot {

namespace {

constexpr float head_shot_damage = 100;
constexpr float body_shot_damage = 10;
constexpr float blast_damage = 100;

enemy_health* health_on(engine::game_object& root) {
  // take_out removes this tag, so a root already taken out is no longer found here.
  if (!root.compare_tag("Enemy")) return nullptr;
  for (const auto& c : root.components())
    if (auto* h = dynamic_cast<enemy_health*>(c.get()); h && !c->destroy_pending()) return h;
  return nullptr;
}

}  // namespace

enemy_health* shot_health(engine::game_object& root) { return health_on(root); }

enemy_health* blast_health(engine::game_object& root) { return health_on(root); }

void shoot_enemy(enemy_health& enemy, bool head) {
  enemy.lose_health(head ? head_shot_damage : body_shot_damage);
  if (head) enemy.on_head_shot();
}

void blast_enemy(enemy_health& enemy) { enemy.lose_health(blast_damage); }

}  // namespace trackshot
