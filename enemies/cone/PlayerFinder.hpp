#pragma once
// A patrolling guard with a view cone: it walks a closed loop of patrol points, waiting a random
// while at each, and fails the level the moment it sees the player: inside its cone, within
// reach, and with a clear sight ray from its eye. It watches before play starts too; it only
// walks once play has started.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/physics/stored_hit.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class FovVisualisation;

class PlayerFinder : public engine::behaviour<PlayerFinder> {
 public:
  static constexpr std::string_view component_name = "PlayerFinder";
  // Within this distance of a patrol point the guard has arrived.
  static constexpr float reach_point = 1;
  static constexpr float turn_rate = 15;

  // Its bool "Walk" is driven.
  engine::Ref<engine::animator> Anim;
  // What the guard watches for: the player.
  engine::Ref<engine::transform> Target;
  // The eye: the sight ray starts here; it turns toward Target every frame.
  engine::Ref<engine::transform> Raycaster;
  // Detection half-angle, degrees from the cone's axis.
  float FovAngle = 0;
  // The cone: its apex, axis and reach.
  engine::Ref<FovVisualisation> fov;
  float angle = 0;
  engine::vec3 dir{0, 0, 0};
  engine::stored_hit hit;
  // The patrol points, visited in order and then from the first again.
  std::vector<engine::Ref<engine::transform>> WayTracks;
  int CurrenTrack = 0;
  // Scene data that no behaviour reads.
  bool StopMoveToWaypoint = false;
  float RunSpeed = 10;
  float MinimumTimeToStay = 0;
  float MaximumTimeToStay = 0;
  // Arrived at the current patrol point and waiting.
  bool CallOnce = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

  // Whether the guard sees the player now (it turns the eye; it fails nothing).
  [[nodiscard]] bool SeesTarget();

 private:
  void Patrol(float dt);
  engine::routine StayTimer();
};

}  // namespace trackshot
