#include "enemies/movers/ArrestMode.hpp"

#include "core/GameManager.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void ArrestMode::fields(engine::field_visitor& v) {
  engine::field(v, "FinalMan", FinalMan);
  engine::field(v, "ShotsProvoke", ShotsProvoke);
  engine::field(v, "ArrestTime", ArrestTime);
  engine::field(v, "StartBullets", StartBullets);
  engine::field(v, "Armed", Armed);
  engine::field(v, "ShownTime", ShownTime);
  engine::field(v, "CountdownStarted", CountdownStarted);
}

void ArrestMode::on_frame() {
  if (!GameManager::ins->IsGameStarted) return;
  if (!Armed) Arm();
  PlayerScript& player = *PlayerScript::instance;
  if (GameManager::ins->EnemyStandUp && !player.CanArrest) {
    player.CanArrest = true;
    // The arrest is made: the countdown no longer means anything.
    if (CountdownStarted) GameManager::ins->TimerTxt->object().set_active(false);
  }
  // Only a shot changes the magazine count before the first reload.
  const bool shot = ShotsProvoke && GameManager::ins->CurrentBullets != StartBullets;
  if (shot || Hesitated(scene_ref().clock().delta())) player.ShootForJustAim = true;
}

void ArrestMode::Arm() {
  PlayerScript& player = *PlayerScript::instance;
  if (FinalMan) player.FinalMan = FinalMan;
  StartBullets = GameManager::ins->CurrentBullets;
  Armed = true;
}

// True once the arrest control has been shown for ArrestTime seconds.
bool ArrestMode::Hesitated(float dt) {
  GameManager& gm = *GameManager::ins;
  if (!gm.ArrestButton || !gm.ArrestButton->active_in_hierarchy()) return false;
  if (!CountdownStarted) {
    CountdownStarted = true;
    gm.CountDown();
  }
  ShownTime += dt;
  return ShownTime >= ArrestTime;
}

}  // namespace trackshot
