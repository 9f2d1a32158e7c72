#include "core/cues/goal_count.hpp"

#include <algorithm>

#include "core/GameManager.hpp"
#include "core/track/FinishLine.hpp"
#include "core/track/StopTrack.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot {

int stop_enemies_left(int live, int at_start, int quota) { return std::max(0, live - (at_start - quota)); }

int enemies_to_clear(const GameManager& gm, const StopTrack* stop) {
  // A stop held by a wall is released by the wall, not by a count.
  if (stop && stop->IsStopTrack && !stop->WallCheck)
    return stop_enemies_left(gm.AllEnemies, gm.DefaultEnemies, stop->EnemiesKillToCheck);
  int lines = 0;
  for (const engine::Ref<engine::game_object>& e : gm.AllEnemiesTransform)
    if (e && e->active_in_hierarchy() && e->compare_tag("Enemy") && e->get_component<FinishLine>()) ++lines;
  return std::max(0, gm.AllEnemies - lines);
}

}  // namespace trackshot
