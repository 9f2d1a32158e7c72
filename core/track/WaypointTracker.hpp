#pragma once
// A waypoint of a magic level's track.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

// What walks a magic track (the magic player): told each time it enters an ordinary waypoint.
// The track reaches it through this interface, so it needs nothing of the walker's room.
class track_walker {
 public:
  virtual void reached_waypoint() = 0;

 protected:
  ~track_walker() = default;
};

class WaypointTracker : public engine::behaviour<WaypointTracker> {
 public:
  static constexpr std::string_view component_name = "WaypointTracker";

  // The magic player halts here until the live-enemy count equals KillsToCheck.
  bool Stopper = false;
  int KillsToCheck = 0;
  // The level's walker, a component that is a track_walker; the last one created wins.
  static inline engine::Ref<engine::component> walker;

  void fields(engine::field_visitor& v) override;
  // The magic player reaching an ordinary waypoint moves its walk on to the next one.
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
