#pragma once
// The autoplay bot: plays the walking levels as a player would, only through the player's own
// inputs. It taps the start control; at each stop point it presses the look pad, drags the view
// onto what a player would shoot (a wall that holds the track, an explosive among enemies, a
// visible enemy's head, else its body, else the cover that hides it) and holds fire until the
// track goes on; at the result it taps continue. It reads the scene only to decide where to aim,
// as a player reads the screen. One JSON line per level played:
//   {"level": 1, "result": "won", "game_time": 41.3}
// with the level as the player sees it (one-based) and the game time of the result.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class scene_runner;
}

namespace trackshot {

struct autoplay_options {
  // Levels to play before stopping; unset: every level from the first one played to the end of
  // the game manager's Levels. The bot also stops at the first loss.
  std::optional<int> levels;
  // The level index to start at, stored the way the developer option SetALevel stores it.
  std::optional<int> level;
  // False: the bot only taps start and continue and never touches the look pad.
  bool fire = true;
  // Game seconds after which a level that is neither won nor lost counts as lost.
  double level_time_limit = 300;
};

struct autoplay_result {
  int level = 0;  // one-based, as shown
  bool won = false;
  double game_time = 0;
  bool timed_out = false;
};

// Reads "--levels N", "--level INDEX" and "--no-fire" (and the same words without dashes, for the
// automation command). False with *error naming the bad argument.
[[nodiscard]] bool parse_autoplay_arguments(const std::vector<std::string>& args, autoplay_options* out,
                                            std::string* error);

// Plays on the runner (loading its scene if it has none yet) and writes one line per level to
// `out` when given. Throws std::invalid_argument for a start level the scene has not.
std::vector<autoplay_result> autoplay(const autoplay_options& options, engine::scene_runner& runner,
                                      std::ostream* out);

// The command-line form: 0 when every level played was won, 1 after a loss, 2 for a bad start
// level (with the reason on standard error).
int run_autoplay(const autoplay_options& options, engine::scene_runner& runner, std::ostream& out);

// One result as its JSON line (without the newline).
[[nodiscard]] std::string autoplay_line(const autoplay_result& r);

}  // namespace trackshot
