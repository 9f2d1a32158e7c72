/*
 * Boom switches everything at once and leaves only the end of the damage zone to a routine.
 * TriggerZone is here a plain game object, not the door component of that name.
 */
#include "props/explosives/ExplodeNow.hpp"

#include "platform/data/component_registry.hpp"

namespace trackshot {

namespace {
constexpr float zone_time = 1;
}

void ExplodeNow::fields(engine::field_visitor& v) {
  engine::field(v, "TriggerZone", TriggerZone);
  engine::field(v, "ExplosionParticles", ExplosionParticles);
  engine::field(v, "ObjToDeactive", ObjToDeactive);
}

void ExplodeNow::describe(engine::operations<ExplodeNow>& ops) { ops.add("Boom", &ExplodeNow::Boom); }

void ExplodeNow::Boom() {
  ExplosionParticles->object().set_active(true);
  TriggerZone->set_active(true);
  for (const auto& obj : ObjToDeactive) obj->set_active(false);
  start_routine(Deactive());
}

engine::routine ExplodeNow::Deactive() {
  // Without this wait the zone would be inactive again before a later physics step could find
  // anything in it.
  co_await engine::wait_seconds(zone_time);
  TriggerZone->set_active(false);
}

}  // namespace trackshot
