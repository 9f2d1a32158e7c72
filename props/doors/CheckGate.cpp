/*
 * Watches the zone's GateExit each frame and takes its own object out once; DoOnce is set first
 * and blocks every later frame.
 */
#include "props/doors/CheckGate.hpp"

#include "core/rules/take_out.hpp"
#include "platform/scene/game_object.hpp"
#include "props/doors/TriggerZone.hpp"

namespace trackshot {

void CheckGate::fields(engine::field_visitor& v) {
  engine::field(v, "Zone", Zone);
  engine::field(v, "DoOnce", DoOnce);
}

void CheckGate::on_frame() {
  if (DoOnce || !Zone->GateExit) return;
  DoOnce = true;
  take_out(object());
}

}  // namespace trackshot
