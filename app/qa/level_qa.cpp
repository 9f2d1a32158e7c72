/*
 * Plays levels with the bot and reports whether each can be won, can be lost, and can get stuck.
 * Each level is played once firing and once doing nothing; a walking level that the bot won is
 * played a third time, taking the farthest enemy first. Every run has a fresh runner, and its
 * outcome is read from the final scene and from the GameManager and PlayerScript instances while
 * that runner is still alive. The runs of a level are merged into one row, and the rows give the
 * printed table and the exit code.
 */
#include "app/qa/level_qa.hpp"

#include <cstdio>
#include <ostream>
#include <sstream>

#include "core/GameManager.hpp"
#include "core/track/StopTrack.hpp"
#include "enemies/bodyguard/BodyGuard.hpp"
#include "enemies/cone/PlayerFinder.hpp"
#include "minigames/traffic/MovingCars.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/diag/log.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/image.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {

struct run_result {
  autoplay_result result;
  std::string loss;  // how a lost run was lost
  std::string lock;  // where a walking run was stuck
  bool walking = false;
  std::string name;
  std::string first_missing;  // what the first missing reference was
  bool held = false;          // timed out with the game standing still
};

// The scene is examined after the run, so a stop that was reached counts even if IsStopTrack is
// not set by then.
bool has_stop_points(engine::scene& s) {
  for (const auto& stop : s.find_components<StopTrack>())
    if (stop->object().active_in_hierarchy() && (stop->IsStopTrack || stop->IsReached)) return true;
  return false;
}

// Runner can be any component with a StopMoveToWaypoint flag; inactive objects are passed over, so
// leftovers of other levels do not count.
template <typename Runner>
bool any_got_through(engine::scene& s) {
  for (const auto& r : s.find_components<Runner>())
    if (r->object().active_in_hierarchy() && r->StopMoveToWaypoint) return true;
  return false;
}

// What ended a lost level, read from the state it ended in.
std::string how_lost(engine::scene& s, const autoplay_result& r) {
  if (r.timed_out) {
    // Unscaled time is mentioned only when it is clearly longer. With 60.4 s of game time and 75 s
    // unscaled, 75 > 61, so the text is "not lost in 60 s of game time (75 s unscaled)". The extra
    // second absorbs the rounding down of both values.
    const int real = int(s.clock().unscaled_time());
    return "not lost in " + std::to_string(int(r.game_time)) + " s" +
           (real > int(r.game_time) + 1 ? " of game time (" + std::to_string(real) + " s unscaled)" : "");
  }
  // The first match wins, so the order matters: a player who is dead and also out of bullets is
  // reported as shot down.
  const GameManager* gm = GameManager::ins.get();
  const PlayerScript* player = PlayerScript::instance.get();
  if (player && player->object().active_in_hierarchy() &&
      (player->IsDie || (gm && gm->FillImage && gm->FillImage->fill_amount() <= 0)))
    return "shot down";
  if (any_got_through<BodyGuard>(s)) return "a guard got away";
  if (any_got_through<MovingCars>(s)) return "a car got through";
  if (gm && gm->CurrentBullets == 0 && gm->MaxBullets <= 0) return "out of ammunition";
  for (const auto& f : s.find_components<PlayerFinder>())
    if (f->object().active_in_hierarchy() && f->SeesTarget()) return "spotted by a guard";
  return "failed";
}

// Where the player stood when the run ended, and who was still up.
std::string where_stuck(engine::scene& s) {
  std::ostringstream out;
  const PlayerScript* player = PlayerScript::instance.get();
  // AllTracks is the stop the player is at; when it is null the text starts with the enemy count.
  if (const StopTrack* stop = player ? player->AllTracks.get() : nullptr) {
    out << "at " << stop->object().path();
    if (stop->IsStopTrack) out << " (releases at " << stop->EnemiesKillToCheck << " down)";
  }
  std::string alive;
  int count = 0;
  for (const auto& e : s.find_with_tag("Enemy"))
    if (e->active_in_hierarchy()) {
      // The count is raised while the separator is chosen, so the first path gets no comma before
      // it.
      alive += (count++ ? ", " : "") + e->path();
    }
  out << "; " << count << " enemies up";
  if (count > 0) out << ": " << alive;
  return out.str();
}

// The runner stays in scope to the end, because the scene, GameManager and PlayerScript are read
// after autoplay returns.
run_result play(const runner_factory& fresh_runner, int level, const level_qa_options& qa, bool fire,
                bool farthest_first) {
  std::unique_ptr<engine::scene_runner> runner = fresh_runner();
  autoplay_options o;
  o.level = level;
  o.levels = 1;
  o.fire = fire;
  o.farthest_first = farthest_first;
  o.level_time_limit = qa.level_time_limit;
  (void)engine::log::take_since_last_read();
  // The log was drained just before this call, so the lines read afterwards belong to this run
  // alone.
  const std::vector<autoplay_result> results = autoplay(o, *runner, nullptr);
  run_result r;
  // rfind with position 0 tests whether the line starts with the phrase. Only the first such line
  // is kept.
  for (const engine::log_line& l : engine::log::take_since_last_read())
    if (l.text.rfind("missing reference", 0) == 0) {
      r.first_missing = l.text;
      break;
    }
  if (!results.empty()) r.result = results.front();
  engine::scene& s = runner->current();
  r.walking = has_stop_points(s);
  // The level index is checked against the list, and an empty entry is skipped; the name then
  // stays blank.
  if (const GameManager* gm = GameManager::ins.get(); gm && level < int(gm->Levels.size()) && gm->Levels[level])
    r.name = gm->Levels[level]->name();
  r.held = r.result.timed_out && s.clock().time_scale() == 0;
  // A held run has also timed out, so it must be tested before how_lost, which would report it as
  // merely not lost.
  r.loss = r.result.won ? "won by doing nothing"
           : r.held     ? "held at a prompt that stops time (time scale 0) after " +
                          std::to_string(int(r.result.game_time)) + " s"
                        : how_lost(s, r.result);
  if (!r.result.won) r.lock = where_stuck(s);
  return r;
}

// Loads the scene once just to read the size of its level list. A load failure throws; a scene
// without a GameManager counts as 0 levels and gives an empty report.
int level_count(const runner_factory& fresh_runner) {
  std::unique_ptr<engine::scene_runner> runner = fresh_runner();
  if (auto errors = runner->load(); !errors.empty())
    throw std::runtime_error("the scene could not be loaded: " + describe_load_errors(errors));
  const GameManager* gm = GameManager::ins.get();
  return gm ? int(gm->Levels.size()) : 0;
}

std::string seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", t);
  return text;
}

// Problems are joined with "; ", so one row can show several. A do-nothing run held at a prompt is
// listed as HELD, not as FAIL, and "pass" needs the list to be empty.
std::string verdict(const level_qa_row& r) {
  if (!r.has_bot) return "NO BOT (kind not played by any bot yet)";
  std::string v;
  auto add = [&](const std::string& what) { v += (v.empty() ? "" : "; ") + what; };
  if (!r.winnable()) add("FAIL cannot be won: " + r.lock);
  if (!r.losable()) add(r.idle_held ? "HELD (not failed): the do-nothing player is " + r.loss
                                    : "FAIL cannot be lost: " + r.loss);
  if (r.lockable()) add("FAIL soft-lock, farthest enemy first: " + r.lock);
  return v.empty() ? "pass" : v;
}

}  // namespace

std::vector<level_qa_row> level_qa(const runner_factory& fresh_runner, const level_qa_options& options) {
  engine::log::set_keep_level(engine::log_level::trace);  // missing references are noted at trace
  std::vector<level_qa_row> rows;
  const int count = level_count(fresh_runner);
  for (int i = 0; i < count; ++i) {
    // Skipping, rather than changing the loop's range, keeps the row's index equal to the level's
    // own.
    if (options.only_level && *options.only_level != i) continue;
    level_qa_row row;
    row.index = i;
    const run_result bot = play(fresh_runner, i, options, true, false);
    row.name = bot.name;
    row.bot = bot.result;
    row.walking = bot.walking;
    // The kind "walking" alone is not enough: without an active stop point in the final scene the
    // level counts as having no bot.
    row.has_bot = !bot.result.kind.empty() && (bot.result.kind != "walking" || bot.walking);
    row.lock = bot.lock;
    row.first_missing = bot.first_missing;
    const run_result idle = play(fresh_runner, i, options, false, false);
    // The idle run's missing reference is used only when the bot's run had none.
    if (row.first_missing.empty()) row.first_missing = idle.first_missing;
    row.idle = idle.result;
    row.loss = idle.loss;
    row.idle_held = idle.held;
    // Enemy order is worth testing only on a level that can be won at all. If the bot lost, its
    // result is copied and no third run is made.
    if (row.walking && row.bot.won) {
      const run_result far = play(fresh_runner, i, options, true, true);
      row.farthest_first = far.result;
      // Replaces the first run's text, which is empty after a win, so the lock now tells where the
      // farthest-first run got stuck.
      row.lock = far.lock;
    } else if (row.walking) {
      row.farthest_first = row.bot;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void print_level_qa(const std::vector<level_qa_row>& rows, std::ostream& out) {
  char line[256];
  std::snprintf(line, sizeof line, "%-5s %-14s %-10s %-10s %-28s %-11s %-7s %-9s %s\n", "level", "name", "kind",
                "bot wins", "do-nothing loses", "far first", "missing", "peak ms", "verdict");
  out << line;
  int failures = 0, unplayed = 0, held = 0;
  for (const level_qa_row& r : rows) {
    const std::string won = r.bot.won ? seconds(r.bot.game_time) : "no";
    const std::string lost = r.losable() ? seconds(r.idle.game_time) + " " + r.loss : "no";
    const std::uint64_t missing = r.bot.missing_references + r.idle.missing_references + r.farthest_first.missing_references;
    const double peak = std::max({r.bot.peak_frame_ms, r.idle.peak_frame_ms, r.farthest_first.peak_frame_ms});
    // A dash marks levels that are not walking ones, where the farthest-first run does not apply.
    const std::string far = !r.walking ? "-" : r.farthest_first.won ? seconds(r.farthest_first.game_time) : "lost";
    std::snprintf(line, sizeof line, "%-5d %-14s %-10s %-10s %-28s %-11s %-7llu %-9.2f ", r.index, r.name.c_str(),
                  r.bot.kind.empty() ? "-" : r.bot.kind.c_str(), won.c_str(), lost.c_str(), far.c_str(),
                  static_cast<unsigned long long>(missing), peak);
    // The verdict is streamed separately because it can hold long object paths, and snprintf cuts
    // the text to fit the 256-byte buffer.
    out << line << verdict(r) << "\n";
    if (!r.first_missing.empty()) out << "      first " << r.first_missing << "\n";
    failures += r.failed();
    unplayed += !r.has_bot;
    // A held level is counted here only if it has a bot and did not fail, so it is not counted
    // under two headings.
    held += r.has_bot && !r.failed() && r.idle_held;
  }
  out << rows.size() << " levels: " << failures << " failed, " << unplayed << " without a bot, " << held
      << " held at a prompt\n";
}

int run_level_qa(const runner_factory& fresh_runner, std::ostream& out) {
  // The whole table is printed before the exit code is chosen, so one failed level does not hide
  // the rest.
  const std::vector<level_qa_row> rows = level_qa(fresh_runner, {});
  print_level_qa(rows, out);
  for (const level_qa_row& r : rows)
    if (r.failed()) return 1;
  return 0;
}

}  // namespace trackshot
