// The gunner level's bot. It holds the gun's look-and-fire pad and drags the view onto the
// helicopter's body, keeping it under the cross-hair while the gun fires, until the helicopter
// goes down.

#include "app/autoplay/aiming.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "modes/gunner/AkShooting.hpp"
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/FirstPersonController.hpp"

namespace trackshot::autoplay_bot {

namespace {

class gunner final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene&) const override {
    const AkShooting* gun = AkShooting::instance.get();
    return gun && gun->is_active_and_enabled();
  }
  void act(controls& c) override;
};

// The middle of the helicopter's largest solid collider: what a player would put the cross-hair
// on.
std::optional<engine::vec3> body_of(const RotaryWingCrashBehaviour& heli) {
  std::optional<engine::vec3> best;
  float best_size = 0;
  for (const auto& col : heli.object().get_components_in_children<engine::collider>()) {
    if (col->is_trigger()) continue;
    const engine::bounds b = col->bounds();
    if (const float size = engine::magnitude(b.size()); size > best_size) {
      best_size = size;
      best = b.center;
    }
  }
  return best;
}

void gunner::act(controls& c) {
  const GameManager& gm = *GameManager::ins;
  const RotaryWingCrashBehaviour* heli = RotaryWingCrashBehaviour::instance.get();
  const bool in_play = gm.IsGameStarted && gm.GamePlayUI->active_in_hierarchy();
  if (!in_play || !c.options().fire || !heli || heli->IsDead ||
      !heli->object().active_in_hierarchy()) {
    c.release();
    return;
  }
  const std::optional<engine::vec3> target = body_of(*heli);
  if (!target) {
    c.release();
    return;
  }
  const TouchPadLook& look = FirstPersonController::instance->TouchpadLook;
  drag_toward(c.touch(), c.input(), AkShooting::instance->FpsCamera->get_transform(), *target,
              {look.XSensitivity, look.YSensitivity});
}

}  // namespace

std::unique_ptr<strategy> gunner_strategy() { return std::make_unique<gunner>(); }

}  // namespace trackshot::autoplay_bot
