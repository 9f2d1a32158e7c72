#pragma once
// One waypoint of a walking level's track. Its flags say what kind of point it is (tested in
// this order: last waypoint, stop point, jump, ladder, zipline, wall run, else plain); on the
// player's entry it only records the arrival, and the player runner acts on it.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

class DestroyWall;

class StopTrack : public engine::behaviour<StopTrack> {
 public:
  static constexpr std::string_view component_name = "StopTrack";

  // Stop point: the player halts here until released; the runner clears it on release.
  bool IsStopTrack = false;
  // Enemies, counted from the level start, that must be down to release the stop point.
  int EnemiesKillToCheck = 2;
  bool TempReach = false;
  bool IsReached = false;
  bool IsLastOnce = false;
  bool ReachedLast = false;
  bool FinishGameHere = false;
  bool IsJumpPoint = false;
  bool IsLadder = false;
  bool ResetRotation = false;
  float UpForce = 8;
  float ForwardForce = 7;
  // Set by the runner when it starts this point's activity, so that it starts once.
  bool IsActivitySpot = false;
  bool IsZipline = false;
  bool IsWallMove = false;
  // Zipline: seconds of the ride.
  float Time = 5;
  float ElapsedTime = 0;
  engine::Ref<engine::transform> StartingPos;
  engine::Ref<engine::transform> Endpos;
  // When set, the stop point is released by this wall being blown, not by the enemy count.
  engine::Ref<DestroyWall> WallCheck;
  float LadderUpSpeed = 1;
  engine::vec3 DefaultRotation{0, 0, 0};
  float DefaultRotationDuration = 2;
  bool LookMyRotationAlso = false;
  bool Reintialisetouchpad = false;

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_first_frame() override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
