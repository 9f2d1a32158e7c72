#pragma once
// The autoplay bot: plays the levels as a player would, only through the player's own inputs.
// The loop (loop.cpp) taps the start control, hands each frame of play to the strategy of the
// level's kind (strategy.hpp, one file per kind) and at the result taps continue. It reads the
// scene only to decide where to aim or tap, as a player reads the screen. One JSON line per
// level played:
//   {"level": 1, "result": "won", "game_time": 41.3}
// with the level object played (one-based) and the game time of the result; "shown" adds the
// number the level label shows when that differs (random mode, from the tenth level on).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class scene;
class scene_runner;
}

namespace trackshot {

struct autoplay_options {
  // Levels to play before stopping; unset: every level from the first one played to the end of
  // the game manager's Levels. The bot also stops at the first loss.
  std::optional<int> levels;
  // The level index to start at and play, stored the way the developer option SetALevel
  // stores it and picked outright, so that random mode plays this very level.
  std::optional<int> level;
  // False: the bot only taps start and continue and never touches the look pad.
  bool fire = true;
  // False: in the magic levels the bot never touches the shield control.
  bool shield = true;
  // Game seconds after which a level that is neither won nor lost counts as lost.
  double level_time_limit = 300;
  // Walking levels: shoot the farthest visible enemy first, as a player who ignores the near
  // ones might (level QA plays this to find stops that such a player can lock).
  bool farthest_first = false;
  // Frames after which a level counts as lost and timed out whatever the game clock says, so
  // that a run always ends (ten times the time limit's frames at 60 a second).
  long long level_frame_limit = 180'000;
  // Called after every frame the bot plays (a window draws it and keeps real speed).
  std::function<void(engine::scene&)> after_frame;
};

struct autoplay_result {
  int level = 0;  // the level object played, one-based
  int shown = 0;  // the number on the level label (the saved level, one-based)
  bool won = false;
  double game_time = 0;
  bool timed_out = false;
  // The strategy that played the level (its class name: "walking", "sniper" ...); empty when
  // none applied.
  std::string kind;
  // Null references the frame dispatcher caught while the level played.
  std::uint64_t missing_references = 0;
  // The dearest frame of the level, in wall-clock milliseconds (not part of the JSON line:
  // it differs between runs).
  double peak_frame_ms = 0;
};

// Reads "--levels N", "--level INDEX", "--no-fire" and "--no-shield" (and the same words without dashes, for the
// automation command). False with *error naming the bad argument.
[[nodiscard]] bool parse_autoplay_arguments(const std::vector<std::string>& args, autoplay_options* out,
                                            std::string* error);

// Plays on the runner (loading its scene if it has none yet) and writes one line per level to
// `out` when given. Throws std::invalid_argument for a start level the scene has not, or a
// time scale of 0 (game time would stand still and no level could end).
std::vector<autoplay_result> autoplay(const autoplay_options& options, engine::scene_runner& runner,
                                      std::ostream* out);

// The command-line form: 0 when every level played was won, 1 after a loss, 2 for a bad start
// level (with the reason on standard error).
int run_autoplay(const autoplay_options& options, engine::scene_runner& runner, std::ostream& out);

// One result as a JSON value, and as its line (without the newline).
[[nodiscard]] nlohmann::json autoplay_json(const autoplay_result& r);
[[nodiscard]] std::string autoplay_line(const autoplay_result& r);

}  // namespace trackshot
