// The traffic levels' bot. Halted at its stop, it drags the look pad onto the car nearest to
// getting through and holds fire until the car burns, then takes the next; while no car is
// close to the gate it presses the truck's move control whenever the truck waits for it.

#include <limits>

#include "app/autoplay/aiming.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "minigames/traffic/MoveTruck.hpp"
#include "minigames/traffic/MovingCars.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot::autoplay_bot {

namespace {

using engine::vec3;

// A car farther than this from the end of its track leaves time for the truck's control.
constexpr float truck_time_distance = 35;

bool active(const engine::Ref<engine::game_object>& o) { return o && o->active_in_hierarchy(); }

// How far a car still has to drive.
float distance_left(const MovingCars& car) {
  if (car.WayTracks.empty() || !car.WayTracks.back()) return 0;
  return engine::distance(car.get_transform().position(), car.WayTracks.back()->position());
}

class traffic final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene& s) const override { return s.has_component<MovingCars>(); }
  void act(controls& c) override;

 private:
  [[nodiscard]] static MovingCars* most_urgent(engine::scene& s);
  // The car's colliders, a list kept between frames.
  std::vector<engine::Ref<engine::collider>> parts_;
};

MovingCars* traffic::most_urgent(engine::scene& s) {
  MovingCars* best = nullptr;
  float best_left = std::numeric_limits<float>::max();
  for (const auto& car : s.components_of<MovingCars>()) {
    if (car->IsDead || car->StopMoveToWaypoint) continue;
    if (const float left = distance_left(*car); left < best_left) {
      best_left = left;
      best = car.get();
    }
  }
  return best;
}

void traffic::act(controls& c) {
  GameManager& gm = *GameManager::ins;
  PlayerScript* player = PlayerScript::instance.get();
  if (!gm.IsGameStarted || !player || player->IsDie) {
    c.release();
    return;
  }
  engine::scene& s = c.scene();
  MovingCars* car = most_urgent(s);
  const bool calm = !car || !car->CanStart || distance_left(*car) > truck_time_distance;
  for (const auto& truck : s.components_of<MoveTruck>())
    if (calm && active(truck->MoveBtn) && !truck->MoveNow && c.tap("MoveToNextWaypoint")) return;
  const bool halted = active(gm.TouchPad);
  if (!halted || !car || !car->CanStart || !c.options().fire) {
    c.release();
    return;
  }
  // The car's body, which the player's shots strike.
  const engine::collider* body = nullptr;
  car->object().get_components_in_children(parts_);
  for (const auto& col : parts_)
    if (col->is_active_and_enabled() && !col->is_trigger()) {
      body = col.get();
      break;
    }
  if (!body) return;
  const TouchPadLook& look = FirstPersonController::instance->TouchpadLook;
  drag_toward(c.touch(), c.input(), *player->FpsCamera, body->bounds().center, {look.XSensitivity, look.YSensitivity});
}

}  // namespace

std::unique_ptr<strategy> traffic_strategy() { return std::make_unique<traffic>(); }

}  // namespace trackshot::autoplay_bot
