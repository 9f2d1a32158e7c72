/*
 * Hands out an element per grab and, for a respawning source, prepares the following one.
 * EnableFire activates FireBall on the first grab and Go on later ones, and starts Respawner,
 * which fills Go.
 */
#include "minigames/magic/FireElement.hpp"

#include "platform/scene/scene.hpp"

namespace trackshot {

void FireElement::fields(engine::field_visitor& v) {
  engine::field(v, "FireBall", FireBall);
  engine::field(v, "ShouldRespawn", ShouldRespawn);
  engine::field(v, "TimeToRespawn", TimeToRespawn);
  engine::field(v, "ObjToActivate", ObjToActivate);
  engine::field(v, "ObjToSpawn", ObjToSpawn);
  engine::field(v, "WhereToInstantiate", WhereToInstantiate);
  engine::field(v, "Go", Go);
  engine::field(v, "DoOnce", DoOnce);
}

void FireElement::EnableFire() {
  if (!ShouldRespawn) {
    FireBall->set_active(true);
    return;
  }
  if (!DoOnce) {
    FireBall->set_active(true);
    start_routine(Respawner());
    DoOnce = true;
    return;
  }
  Go->set_active(true);
  start_routine(Respawner());
}

engine::routine FireElement::Respawner() {
  co_await engine::wait_seconds(TimeToRespawn);
  const engine::transform& at = *WhereToInstantiate;
  engine::game_object& next = scene_ref().instantiate(*ObjToSpawn, at.position(), at.rotation());
  Go = &next;
  next.set_active(false);
  // The pickup comes back last, once Go holds the new element, because the next grab activates Go.
  ObjToActivate->set_active(true);
}

}  // namespace trackshot
