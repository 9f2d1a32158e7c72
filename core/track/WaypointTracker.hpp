#pragma once
// A waypoint of a magic level's track.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class WaypointTracker : public engine::behaviour<WaypointTracker> {
 public:
  static constexpr std::string_view component_name = "WaypointTracker";

  // The magic player halts here until the live-enemy count equals KillsToCheck.
  bool Stopper = false;
  int KillsToCheck = 0;

  void fields(engine::field_visitor& v) override;
  // The magic player reaching an ordinary waypoint moves its walk on to the next one.
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
