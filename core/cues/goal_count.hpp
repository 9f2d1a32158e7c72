#pragma once
// How many enemies the player still has to take down for the goal in front of them: at a stop
// point, the ones it waits for; elsewhere, the level's live count, less the finish lines (a
// place to reach, not something to shoot).

namespace trackshot {

class GameManager;
class StopTrack;

// A stop point releases once the live count has fallen by its quota since the level started.
[[nodiscard]] int stop_enemies_left(int live, int at_start, int quota);

// `stop` is the waypoint the runner is on or walking to (null off a track).
[[nodiscard]] int enemies_to_clear(const GameManager& gm, const StopTrack* stop);

}  // namespace trackshot
