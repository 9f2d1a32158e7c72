#include "props/explosives/BreakableCrate.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/renderer.hpp"

namespace trackshot {

void BreakableCrate::fields(engine::field_visitor& v) {
  engine::field(v, "WholeMesh", WholeMesh);
  engine::field(v, "SolidCollider", SolidCollider);
  engine::field(v, "FracturedVersion", FracturedVersion);
  engine::field(v, "CrashSound", CrashSound);
  engine::field(v, "IsBroken", IsBroken);
}

// Its own falling pieces enter the volume too; the latch keeps them from breaking it again.
void BreakableCrate::on_trigger_enter(engine::collider&) {
  if (IsBroken) return;
  WholeMesh->set_enabled(false);
  SolidCollider->set_enabled(false);
  FracturedVersion->set_active(true);
  CrashSound->play();
  IsBroken = true;
}

}  // namespace trackshot
