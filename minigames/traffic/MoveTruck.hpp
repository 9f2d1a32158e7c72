#pragma once
// A vehicle moved stop by stop: each press of its move control drives it to its next stop,
// where it waits with the control shown again. It does not turn.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
template <class T>
class operations;
}

namespace trackshot {

class MoveTruck : public engine::behaviour<MoveTruck> {
 public:
  static constexpr std::string_view component_name = "MoveTruck";
  // Within this distance of a stop the truck has arrived.
  static constexpr float reach = 1;

  // The stops, in order.
  std::vector<engine::Ref<engine::transform>> WayTracks;
  // The next stop.
  int CurrenTrack = 0;
  // The current speed: the configured one while driving, 0 at a stop.
  float RunSpeed = 10;
  bool MoveNow = false;
  // Scene data that no behaviour reads.
  bool IsLevelFinished = false;
  // The configured speed, taken on the first frame.
  float StoreRunSpeed = 10;
  // The move control, shown while the truck waits.
  engine::Ref<engine::game_object> MoveBtn;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<MoveTruck>& ops);
  void on_first_frame() override;
  void on_frame() override;

  // The move control's press: drive to the next stop.
  void MoveToNextWaypoint();
};

}  // namespace trackshot
