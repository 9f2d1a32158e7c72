/*
 * Polls both mouse buttons each frame and starts a routine that drops one cartridge, then waits.
 * Both routines raise beingHandled before ejecting and clear it after the wait, so neither button
 * can start another meanwhile.
 */
#include "modes/recoil/FP_Shooting.hpp"

#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

namespace {
constexpr int primary_button = 0;
constexpr int secondary_button = 1;
}  // namespace

void FP_Shooting::fields(engine::field_visitor& v) {
  engine::field(v, "ShootingSlowness", ShootingSlowness);
  engine::field(v, "SpawnPositionCar", SpawnPositionCar);
  engine::field(v, "Cardridge", Cardridge);
  engine::field(v, "Cardridge01", Cardridge01);
}

void FP_Shooting::on_frame() {
  const engine::input_state& input = engine::input_state::of(scene_ref());
  // The primary is tested first: once Shooting has raised beingHandled, the secondary's test on
  // the next line fails.
  if (input.mouse_button(primary_button) && !beingHandled) start_routine(Shooting());
  if (input.mouse_button(secondary_button) && !beingHandled) start_routine(Shooting_01());
}

void FP_Shooting::Eject(const engine::game_object& cartridge) {
  const engine::transform& at = SpawnPositionCar->get_transform();
  scene_ref().instantiate(cartridge, at.position() + at.right(), at.rotation());
}

engine::routine FP_Shooting::Shooting() {
  beingHandled = true;
  Eject(*Cardridge);
  // With ShootingSlowness at 0.5, a held button gives about two cartridges per second, as on_frame
  // restarts the routine afterwards.
  co_await engine::wait_seconds(ShootingSlowness);
  beingHandled = false;
}

engine::routine FP_Shooting::Shooting_01() {
  beingHandled = true;
  Eject(*Cardridge01);
  co_await engine::wait_seconds(ShootingSlowness);
  beingHandled = false;
}

}  // namespace trackshot
