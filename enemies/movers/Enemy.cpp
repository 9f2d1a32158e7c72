/*
 * Reacts once each to two conditions polled every frame: the arrest flag in GameManager and the
 * character's own animator being disabled. lose_health does not fail the level itself; it only
 * disables the animator, and on_frame finds that, just as it finds a kill made elsewhere. StandNow
 * and LevelFails keep either reaction from repeating.
 */
#include "enemies/movers/Enemy.hpp"

#include "core/GameManager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"

namespace trackshot {

namespace {
constexpr float stand_time = 6;
}

void Enemy::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "StandNow", StandNow);
  engine::field(v, "LevelFails", LevelFails);
}

void Enemy::on_frame() {
  if (!StandNow && GameManager::ins->EnemyStandUp) {
    Anim->set_bool("Stand", true);
    start_routine(Standing());
    StandNow = true;
  }
  if (!Anim->enabled() && !LevelFails) {
    GameManager::ins->LevelFailedFunction();
    LevelFails = true;
  }
}

void Enemy::lose_health(float amount) {
  (void)amount;
  Anim->set_enabled(false);
}

engine::routine Enemy::Standing() {
  co_await engine::wait_seconds(stand_time);
  Anim->set_bool("Stand", false);
}

}  // namespace trackshot
