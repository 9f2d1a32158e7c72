/*
 * Runs the boss's attack loop and its reaction to damage. on_frame waits for the game to start,
 * then launches ThrowElement once; that routine runs TimerToIncreaseSize beside it and hands the
 * release to BossElementMover. TakeDamage is called from outside and, on the killing hit, takes
 * the boss out and stops the routines. BossElement is read anew at each growth step, since a throw
 * may replace it.
 */
#include "minigames/magic/EnemyBoss.hpp"

#include "core/GameManager.hpp"
#include "core/rules/take_out.hpp"
#include "minigames/magic/MoveBossElement.hpp"
#include "platform/anim/animator.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/image.hpp"

namespace trackshot {

namespace {
// The throw animation's wind-up, between the swelling and the release.
constexpr float wind_up = 1;
}  // namespace

void EnemyBoss::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "EnemyHealthBar", EnemyHealthBar);
  engine::field(v, "HealthBar", HealthBar);
  engine::field(v, "HitAnims", HitAnims);
  engine::field(v, "ThrowParametreName", ThrowParametreName);
  engine::field(v, "BossElement", BossElement);
  engine::field(v, "TimeToThrow", TimeToThrow);
  engine::field(v, "TimeToIdleAfterThrow", TimeToIdleAfterThrow);
  engine::field(v, "TimeToIncreaseElementSize", TimeToIncreaseElementSize);
  engine::field(v, "IncreaseSize", IncreaseSize);
  engine::field(v, "BossElementMover", BossElementMover);
  engine::field(v, "EnemyHealth", EnemyHealth);
  engine::field(v, "HitPoint", HitPoint);
  engine::field(v, "SMR", SMR);
  engine::field(v, "DamageToTake", DamageToTake);
  engine::field(v, "Shield", Shield);
  engine::field(v, "Wait", Wait);
}

void EnemyBoss::on_created() { ins = this; }

void EnemyBoss::on_enabled() {
  if (EnemyHealthBar) EnemyHealthBar->set_active(true);
  if (Shield) Shield->set_active(true);
}

// Wait keeps this from starting a second throw loop on the next frame.
void EnemyBoss::on_frame() {
  if (Wait || !GameManager::ins->IsGameStarted) return;
  BossElement->set_active(true);
  start_routine(ThrowElement());
  Wait = true;
}

// One cycle after another until the boss dies: swell, wind up, release, rest.
engine::routine EnemyBoss::ThrowElement() {
  while (true) {
    const engine::routine_id growth = start_routine(TimerToIncreaseSize());
    co_await engine::wait_seconds(TimeToThrow);
    Anim->set_bool(ThrowParametreName, true);
    co_await engine::wait_seconds(wind_up);
    // Growth has to stop before the release, so that it does not go on during the rest. With the
    // default times it runs for 6 of the cycle's 8 seconds.
    stop_routine(growth);
    BossElementMover->MoveNow();
    co_await engine::wait_seconds(TimeToIdleAfterThrow);
    Anim->set_bool(ThrowParametreName, false);
  }
}

engine::routine EnemyBoss::TimerToIncreaseSize() {
  while (true) {
    co_await engine::wait_seconds(TimeToIncreaseElementSize);
    engine::transform& held = BossElement->get_transform();
    held.set_local_scale(held.local_scale() + engine::vec3{IncreaseSize});
  }
}

void EnemyBoss::TakeDamage(engine::material material) {
  const int reactions = static_cast<int>(HitAnims.size());
  // The upper bound is excluded, so three entries give 0, 1 or 2; an empty list gives 0.
  const int pick = reactions > 0 ? scene_ref().random().range(0, reactions) : 0;
  Anim->set_integer("RandomHit", pick);
  EnemyHealth -= DamageToTake;
  start_routine(GetNormalAfterHit(static_cast<float>(Anim->current_clips(0).size())));
  if (EnemyHealthBar && HealthBar) {
    // At the default 20 per hit a full bar loses a fifth each time, and 100 health is gone on the
    // fifth hit.
    HealthBar->set_fill_amount(HealthBar->fill_amount() - DamageToTake / 100);
    if (EnemyHealth <= 0) EnemyHealthBar->set_active(false);
  }
  if (EnemyHealth > 0) return;
  SMR->set_material(material);
  Anim->set_enabled(false);
  take_out(get_transform().root().object());
  BossElementMover->object().set_active(false);
  // Also ends the throw loop, which would otherwise run forever, and the hit reset started above.
  stop_all_routines();
}

engine::routine EnemyBoss::GetNormalAfterHit(float seconds) {
  co_await engine::wait_seconds(seconds);
  Anim->set_integer("RandomHit", no_hit_reaction);
}

}  // namespace trackshot
