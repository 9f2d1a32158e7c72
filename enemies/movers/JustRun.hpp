#pragma once
// A runner: it watches for the player with a sight ray and, once it has seen it, runs its escape
// route point by point. Reaching the last point fails the level, once. One shot or blast brings it
// down; a runner killed otherwise (its animator disabled, the pose every killer leaves) stops too.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "core/rules/enemy_health.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/physics/stored_hit.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class JustRun : public engine::behaviour<JustRun>, public enemy_health {
 public:
  static constexpr std::string_view component_name = "JustRun";

  // Its bool "Run" is driven.
  engine::Ref<engine::animator> Anim;
  // The escape route, in order.
  std::vector<engine::Ref<engine::transform>> WayTracks;
  // Index of the route point now run to.
  int CurrenTrack = 0;
  // The end of the route has been reached.
  bool StopMoveToWaypoint = false;
  // Units per second; 0 once dead.
  float RunSpeed = 10;
  // The player has been seen.
  bool StopRaycaster = false;
  engine::Ref<engine::game_object> Raycaster;
  engine::Ref<engine::game_object> player;
  engine::stored_hit hit;
  // Added to the running direction before the facing is built.
  engine::vec3 offset{0, 0, 0};
  bool IsDead = false;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // Any shot or blast brings the runner down: out of the count, fallen over, animator off, dead.
  void lose_health(float amount) override;
  void on_head_shot() override {}

 private:
  void RunStep(float dt);
};

}  // namespace trackshot
