/*
 * Turns the first damage a prop takes into a run of its scene bindings, whatever the amount.
 */
#include "minigames/traffic/ShotBinding.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/ui/ui_system.hpp"

namespace trackshot {

void ShotBinding::fields(engine::field_visitor& v) {
  engine::field(v, "OnShot", OnShot);
  engine::field(v, "IsShot", IsShot);
}

void ShotBinding::lose_health(float) {
  if (IsShot) return;
  // Set before the bindings run, so one that leads back here does nothing.
  IsShot = true;
  engine::invoke_bindings(OnShot, engine::ui_system::registry(scene_ref()), "OnShot of '" + object().path() + "'",
                          nullptr);
}

}  // namespace trackshot
