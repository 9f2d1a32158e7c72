/*
 * Moves an aimer through one-way stages held in flags: looking for the player, having seen it,
 * shot fired, dead. on_frame checks death first, then turns, then looks, then shoots, and goes no
 * further than the stage reached. Death arrives through lose_health or from an animator disabled
 * elsewhere; both end in IsDead, and on_frame alone lowers the enemy count.
 */
#include "enemies/movers/JustAim.hpp"

#include "core/GameManager.hpp"
#include "core/rules/face_toward.hpp"
#include "core/rules/sight_of_player.hpp"
#include "platform/anim/animator.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {
constexpr float turn_rate = 15;
constexpr float flash_time = 0.1f;
constexpr float sight_range = 100;
}  // namespace

void JustAim::fields(engine::field_visitor& v) {
  engine::field(v, "StopRaycaster", StopRaycaster);
  engine::field(v, "Offset", Offset);
  engine::field(v, "Raycaster", Raycaster);
  engine::field(v, "player", player);
  engine::field(v, "MuzzleFlash", MuzzleFlash);
  engine::field(v, "IsFinish", IsFinish);
  engine::field(v, "IsDead", IsDead);
  engine::field(v, "UpdateEnemyCount", UpdateEnemyCount);
}

void JustAim::on_first_frame() {
  if (engine::Ref<engine::game_object> p = scene_ref().find_first_with_tag("Player")) player = p;
}

// Whoever kills the aimer disables the animator on its root; the aimer takes that as its death.
void JustAim::NoticeDeath() {
  if (IsDead) return;
  // Looked up on the root, since the aimer may sit on a child of the animated body. With no
  // animator there, only lose_health can mark it dead.
  const auto anim = get_transform().root().object().get_component<engine::animator>();
  if (anim && !anim->enabled()) IsDead = true;
}

void JustAim::on_frame() {
  NoticeDeath();
  if (IsDead) {
    if (!UpdateEnemyCount) {
      // Lowered before UpdateEnemy is called, so the new count is in place by then;
      // UpdateEnemyCount keeps later frames from subtracting again.
      PlayerScript::instance->EnemiesCount -= 1;
      GameManager::ins->UpdateEnemy();
      UpdateEnemyCount = true;
    }
    return;
  }
  engine::transform& self = get_transform();
  const engine::vec3 own = self.position();
  const engine::vec3 target = player->get_transform().position();
  // From the player toward the aimer: the model is built facing its local back.
  face_toward(self, {own.x - target.x, 0, own.z - target.z}, turn_rate, scene_ref().clock().delta());
  if (!StopRaycaster) {
    // Until this succeeds the frame ends here, so a provocation has no effect on an aimer that has
    // not yet seen the player.
    if (!eye_sees_player(scene_ref(), Raycaster->get_transform(), player->get_transform(), sight_range, hit)) return;
    StopRaycaster = true;
  }
  if (PlayerScript::instance->ShootForJustAim && !IsFinish) {
    start_routine(Timer());
    MuzzleFlash->set_active(true);
    IsFinish = true;
  }
}

void JustAim::lose_health(float amount) {
  (void)amount;
  if (IsDead) return;
  engine::game_object& root = get_transform().root().object();
  root.set_tag("Untagged");
  IsDead = true;
  if (const auto anim = root.get_component<engine::animator>()) anim->set_enabled(false);
}

engine::routine JustAim::Timer() {
  co_await engine::wait_seconds(flash_time);
  MuzzleFlash->set_active(false);
  GameManager::ins->LevelFailedFunction();
}

}  // namespace trackshot
