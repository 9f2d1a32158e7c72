/*
 * Polls the wall's IsBoom each frame, then hands the timed clean-up to a routine. Counted from the
 * burst, the effect goes off at 1 second and the wall at 1 + 3 = 4 seconds.
 */
#include "props/explosives/CheckForExplosion.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot {

namespace {
constexpr float effect_time = 1;
constexpr float pieces_linger = 3;

engine::game_object& first_child(engine::transform& t) {
  engine::Ref<engine::transform> child = t.child(0);
  return child->object();
}
}  // namespace

void CheckForExplosion::fields(engine::field_visitor& v) {
  engine::field(v, "DestroyWallScript", DestroyWallScript);
  engine::field(v, "DisableScript", DisableScript);
}

void CheckForExplosion::on_frame() {
  if (DisableScript || !DestroyWallScript->IsBoom) return;
  first_child(get_transform()).set_active(true);
  // Latched before the routine starts, so one burst starts one clean-up; the routine must run on
  // after this component is disabled.
  DisableScript = true;
  start_routine(DestroyWallSript());
  set_enabled(false);
}

engine::routine CheckForExplosion::DestroyWallSript() {
  co_await engine::wait_seconds(effect_time);
  first_child(get_transform()).set_active(false);
  co_await engine::wait_seconds(pieces_linger);
  // Deactivating the wall's own object takes its child pieces with it.
  DestroyWallScript->object().set_active(false);
}

}  // namespace trackshot
