#pragma once
// The track of a walking or magic level: its waypoints are the direct children of this
// object, in child order. The player runner walks them one after the other.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

class WayPoints : public engine::behaviour<WayPoints> {
 public:
  static constexpr std::string_view component_name = "WayPoints";
  // The level's track; the last one created wins, so it is the active level's.
  static inline engine::Ref<WayPoints> instance;

  // Index = waypoint number, from 0.
  std::vector<engine::Ref<engine::transform>> WayTrack;
  engine::Ref<engine::game_object> Player;
  int KillsToStartMove = 1;
  // The live-enemy count at which the magic player starts walking.
  int Kills = 0;

  void fields(engine::field_visitor& v) override;
  // Kills reads the enemy count the game manager takes on its own first frame.
  [[nodiscard]] int execution_order() const override;
  void on_created() override;
  void on_first_frame() override;
};

}  // namespace trackshot
