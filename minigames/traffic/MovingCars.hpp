#pragma once
// A car of the traffic levels: after its start delay, counted from the first frame of play, it
// drives its track of waypoints; a car that gets to the end of its track fails the level. The
// player stops it with CarBoom (bound in the scene), which takes it out of the count and sends
// it tumbling, on fire, never to drive again.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class box_collider;
class rigid_body;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class MovingCars : public engine::behaviour<MovingCars> {
 public:
  static constexpr std::string_view component_name = "MovingCars";
  // Within this distance of a waypoint the car takes the next one.
  static constexpr float reach = 1;
  static constexpr float turn_rate = 15;

  // The track, in driving order.
  std::vector<engine::Ref<engine::transform>> WayTracks;
  int CurrenTrack = 0;
  // The car has reached the end of its track.
  bool StopMoveToWaypoint = false;
  float RunSpeed = 10;
  // Seconds from the start of play until the car sets off.
  float StartDelay = 3;
  bool CanStart = false;
  bool IsDead = false;
  // Enabled when the car is destroyed.
  engine::Ref<engine::box_collider> col;
  // Kinematic while the car drives.
  engine::Ref<engine::rigid_body> rb;
  engine::Ref<engine::game_object> FireParticles;
  // The blast impulse: a random factor per axis from these ranges, times Force.
  float MinX = 0;
  float MaxX = 0;
  float MinY = 0;
  float MaxY = 0;
  float MinZ = 0;
  float MaxZ = 0;
  float Force = 0;
  bool StartTimer = false;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<MovingCars>& ops);
  void on_first_frame() override;
  void on_frame() override;

  // Destroys the car; only the first call does anything.
  void CarBoom();

 private:
  engine::routine Timer();
  void Drive(float dt);
};

}  // namespace trackshot
