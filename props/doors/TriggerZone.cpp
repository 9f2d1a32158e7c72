/*
 * Toggles a door's animator bool when a player or enemy enters, and on leaving sets it false if it
 * was open. DoOnce pairs the two: after an entry, further entries are ignored until a qualifying
 * exit.
 */
#include "props/doors/TriggerZone.hpp"

#include "platform/anim/animator.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

namespace {

bool qualifies(engine::collider& c) {
  if (c.object().compare_tag("Player")) return true;
  // The root's tag counts too, so an untagged limb collider of an enemy still works the door.
  const engine::game_object& root = c.get_transform().root().object();
  return root.compare_tag("Enemy") || root.compare_tag("Player");
}

}  // namespace

void TriggerZone::fields(engine::field_visitor& v) {
  engine::field(v, "Door", Door);
  engine::field(v, "Paraname", Paraname);
  engine::field(v, "DoorOpen", DoorOpen);
  engine::field(v, "DoOnce", DoOnce);
  engine::field(v, "GateExit", GateExit);
}

void TriggerZone::on_trigger_enter(engine::collider& other) {
  if (!qualifies(other) || DoOnce) return;
  Door->set_bool(Paraname, !DoorOpen);
  DoorOpen = !DoorOpen;
  DoOnce = true;
}

void TriggerZone::on_trigger_exit(engine::collider& other) {
  // Needs the Player tag on the object itself and does not depend on DoOnce; CheckGate waits for
  // this flag, which this class never clears.
  if (other.object().compare_tag("Player")) GateExit = true;
  if (!qualifies(other) || !DoOnce) return;
  if (DoorOpen) {
    Door->set_bool(Paraname, false);
    DoorOpen = false;
  }
  DoOnce = false;
}

}  // namespace trackshot
