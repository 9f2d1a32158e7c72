#include "enemies/movers/ArrestMode.hpp"

#include "core/GameManager.hpp"
#include "platform/data/component_registry.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void ArrestMode::fields(engine::field_visitor& v) {
  engine::field(v, "ShotsProvoke", ShotsProvoke);
  engine::field(v, "StartBullets", StartBullets);
  engine::field(v, "Armed", Armed);
}

void ArrestMode::on_frame() {
  const GameManager& gm = *GameManager::ins;
  if (!gm.IsGameStarted) return;
  PlayerScript& player = *PlayerScript::instance;
  if (!Armed) {
    player.CanArrest = true;
    StartBullets = gm.CurrentBullets;
    Armed = true;
  }
  // Only a shot changes the magazine count before the first reload.
  if (ShotsProvoke && gm.CurrentBullets != StartBullets) player.ShootForJustAim = true;
}

}  // namespace trackshot
