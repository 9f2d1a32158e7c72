/*
 * Passes the standing and crouching jump settings and two sounds to a field visitor, each under a
 * string name; those strings identify the values to the visitor, so they must keep matching the
 * names used in the scene data.
 */
#include "player/walking/JumpingClass.hpp"

#include "platform/audio/audio_source.hpp"

namespace trackshot {

void JumpingClass::fields(engine::field_visitor& v) {
  engine::field(v, "StandJumpUnitsInMetres", StandJumpUnitsInMetres);
  engine::field(v, "StandHeight", StandHeight);
  engine::field(v, "StandJumpUpDuration", StandJumpUpDuration);
  engine::field(v, "StandFallDuration", StandFallDuration);
  engine::field(v, "CrouchJumpUnitsInMetres", CrouchJumpUnitsInMetres);
  engine::field(v, "CrouchHeight", CrouchHeight);
  engine::field(v, "CrouchJumpUpDuration", CrouchJumpUpDuration);
  engine::field(v, "CrouchFallDuration", CrouchFallDuration);
  engine::field(v, "JumpStartSound", JumpStartSound);
  engine::field(v, "JumpLandingSound", JumpLandingSound);
}

}  // namespace trackshot
