#pragma once
// Level QA: every level of the game scene, each from a fresh install, played three ways: by the
// autoplay bot (it must win), by a player who does nothing (the level must be lost), and, on
// walking levels, by a bot that shoots the farthest visible enemy first (a stop point releases
// on an exact count of enemies down, so a level this bot cannot win can be locked by a player).
// One table row per level; the verdict says what failed.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.hpp"

namespace engine {
class scene_runner;
}

namespace trackshot {

struct level_qa_row {
  int index = 0;  // zero-based, as --level takes it
  std::string name;
  bool walking = false;  // the level's track has stop points
  bool has_bot = false;  // a strategy made for this kind of level played it
  autoplay_result bot;
  autoplay_result idle;
  autoplay_result farthest_first;  // walking levels only
  std::string loss;                // how the do-nothing player lost
  std::string lock;                // where the farthest-first bot was stuck or lost
  std::string first_missing;       // the first missing reference the bot or the idle run met
  [[nodiscard]] bool winnable() const { return bot.won; }
  [[nodiscard]] bool losable() const { return !idle.won && !idle.timed_out; }
  [[nodiscard]] bool lockable() const { return walking && !farthest_first.won; }
  // A level without its own bot is neither passed nor failed: it is reported as such.
  // The do-nothing player was held by a prompt that stops time (a tutorial waiting for a
  // press): the level was not lost, and that is reported, neither passed nor failed.
  bool idle_held = false;
  [[nodiscard]] bool passed() const { return has_bot && winnable() && losable() && !lockable(); }
  [[nodiscard]] bool failed() const { return has_bot && !(winnable() && (losable() || idle_held) && !lockable()); }
};

// Builds a runner on the game scene, with a fresh install's data, for each run.
using runner_factory = std::function<std::unique_ptr<engine::scene_runner>()>;

struct level_qa_options {
  // Game seconds after which a run that is neither won nor lost stops (counted as not lost
  // for the do-nothing player, as not won for the bots).
  double level_time_limit = 180;
  // Only this level (zero-based); unset: every level.
  std::optional<int> only_level;
};

[[nodiscard]] std::vector<level_qa_row> level_qa(const runner_factory& fresh_runner, const level_qa_options& options);

// The table, one row per level, and a last line with the count of failures.
void print_level_qa(const std::vector<level_qa_row>& rows, std::ostream& out);

// The command-line form: the table on `out`; 0 when no level failed, 1 otherwise.
int run_level_qa(const runner_factory& fresh_runner, std::ostream& out);

}  // namespace trackshot
