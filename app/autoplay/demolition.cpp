// The Demolition level's bot: a brick wall holds the track until a projectile, fired from a
// launcher the player shoots, blasts a hole in it. At such a stop the bot aims at the
// projectile itself (not at the launcher's other parts), fires until it flies, and then holds
// its fire while the shot is in the air, as a player watches it land. Everything else (the
// guards behind the wall, the lookout before it) is the walking levels' play.

#include <optional>

#include "app/autoplay/aiming.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "core/track/StopTrack.hpp"
#include "minigames/brick_wall/DWGBrickWall.hpp"
#include "minigames/brick_wall/DWGDestroyer.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot::autoplay_bot {

namespace {

bool active(const engine::Ref<engine::game_object>& o) { return o && o->active_in_hierarchy(); }

// The projectile a launcher holds: its piece that carries a destroyer.
engine::collider* projectile_of(const DestroyWall& launcher) {
  for (engine::transform* piece : launcher.get_transform().children())
    if (piece->object().get_component<DWG::DWGDestroyer>())
      if (auto c = piece->object().get_component<engine::collider>()) return c.get();
  return nullptr;
}

class demolition final : public strategy {
 public:
  demolition() : walking_(walking_strategy()) {}

  [[nodiscard]] bool applies(engine::scene& s) const override {
    return PlayerScript::instance && s.has_component<DWG::DWGBrickWall>();
  }
  void act(controls& c) override;

 private:
  [[nodiscard]] const DestroyWall* launcher_holding_the_track(PlayerScript& player) const;

  std::unique_ptr<strategy> walking_;
};

const DestroyWall* demolition::launcher_holding_the_track(PlayerScript& player) const {
  const StopTrack* stop = player.AllTracks.get();
  if (!stop || !stop->IsStopTrack || !stop->WallCheck) return nullptr;
  const DestroyWall& wall = *stop->WallCheck;
  // A launcher whose projectile is still in it, or still in the air before it strikes.
  for (engine::transform* piece : wall.get_transform().children())
    if (piece->object().get_component<DWG::DWGDestroyer>()) return &wall;
  return nullptr;
}

void demolition::act(controls& c) {
  GameManager& gm = *GameManager::ins;
  PlayerScript& player = *PlayerScript::instance;
  const bool halted = gm.IsGameStarted && active(gm.TouchPad) && !player.IsDie;
  const DestroyWall* launcher = halted && c.options().fire ? launcher_holding_the_track(player) : nullptr;
  if (!launcher) {
    walking_->act(c);
    return;
  }
  engine::collider* shot = projectile_of(*launcher);
  if (launcher->IsBoom || !shot ||
      first_seen(c.scene(), *player.FpsCamera, *shot, player.LayerToAvoid) != shot) {
    c.release();  // in flight, or not in sight from here
    return;
  }
  const TouchPadLook& look = FirstPersonController::instance->TouchpadLook;
  drag_toward(c.touch(), c.input(), *player.FpsCamera, shot->bounds().center, {look.XSensitivity, look.YSensitivity});
}

}  // namespace

std::unique_ptr<strategy> demolition_strategy() { return std::make_unique<demolition>(); }

}  // namespace trackshot::autoplay_bot
