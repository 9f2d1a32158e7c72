/*
 * Prepares a waypoint when the level starts and records the player's arrival there. On entry it
 * may start a turn of the player and reinitialise the controller, then it sets exactly one of
 * ReachedLast, TempReach and IsReached. Nothing here clears these flags again.
 */
#include "core/track/StopTrack.hpp"

#include "platform/physics/collider.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot {

void StopTrack::fields(engine::field_visitor& v) {
  engine::field(v, "IsStopTrack", IsStopTrack);
  engine::field(v, "EnemiesKillToCheck", EnemiesKillToCheck);
  engine::field(v, "TempReach", TempReach);
  engine::field(v, "IsReached", IsReached);
  engine::field(v, "IsLastOnce", IsLastOnce);
  engine::field(v, "ReachedLast", ReachedLast);
  engine::field(v, "FinishGameHere", FinishGameHere);
  engine::field(v, "IsJumpPoint", IsJumpPoint);
  engine::field(v, "IsLadder", IsLadder);
  engine::field(v, "ResetRotation", ResetRotation);
  engine::field(v, "UpForce", UpForce);
  engine::field(v, "ForwardForce", ForwardForce);
  engine::field(v, "IsActivitySpot", IsActivitySpot);
  engine::field(v, "IsZipline", IsZipline);
  engine::field(v, "IsWallMove", IsWallMove);
  engine::field(v, "Time", Time);
  engine::field(v, "ElapsedTime", ElapsedTime);
  engine::field(v, "StartingPos", StartingPos);
  engine::field(v, "Endpos", Endpos);
  engine::field(v, "WallCheck", WallCheck);
  engine::field(v, "LadderUpSpeed", LadderUpSpeed);
  engine::field(v, "DefaultRotation", DefaultRotation);
  engine::field(v, "DefaultRotationDuration", DefaultRotationDuration);
  engine::field(v, "LookMyRotationAlso", LookMyRotationAlso);
  engine::field(v, "Reintialisetouchpad", Reintialisetouchpad);
}

// The player runner finds the end of the track by this tag.
void StopTrack::on_created() {
  // Set on creation rather than on the first frame, so that a search made in a first-frame
  // callback can already find it.
  if (IsLastOnce) object().set_tag("LastWaypoint");
}

void StopTrack::on_first_frame() {
  // A waypoint without a mesh renderer is accepted here and left as it is.
  if (auto marker = object().get_component<engine::mesh_renderer>()) marker->set_enabled(false);
}

void StopTrack::on_trigger_enter(engine::collider& other) {
  // Only the player's own collider counts, not a child collider under the player's root.
  engine::game_object& entering = other.object();
  if (!entering.compare_tag("Player")) return;
  // The tween only starts here, so the arrival flag below is set while the turn, 2 seconds by
  // default, is still running.
  if (ResetRotation)
    scene_ref().tweens().rotate_local(entering.get_transform(), DefaultRotation, DefaultRotationDuration);
  // The instance is used without a test, so a level that sets this flag needs a controller.
  if (Reintialisetouchpad) FirstPersonController::instance->Reinitialise();
  // The last waypoint wins: a point with both IsLastOnce and IsStopTrack sets ReachedLast and
  // leaves TempReach as it was.
  if (IsLastOnce) {
    ReachedLast = true;
  } else if (IsStopTrack) {
    TempReach = true;
  } else {
    // Jump, ladder, zipline and wall-run points end up here too, since their flags are not tested
    // on entry.
    IsReached = true;
  }
}

}  // namespace trackshot
