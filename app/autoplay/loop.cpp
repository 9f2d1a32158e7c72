#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "app/autoplay/ad_panels.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/math/saturating.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/services/ad_overlay.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace trackshot {

namespace {

using engine::vec2;
using autoplay_bot::finger;

// Frames between two taps on a control, so a slow screen change is not tapped twice.
constexpr int frames_between_taps = 20;
constexpr double continue_timeout = 10;

engine::button* button_bound_to(engine::scene& s, std::string_view operation) {
  for (const auto& b : s.components_of<engine::button>())
    for (const auto& binding : b->on_click)
      if (binding.operation == operation && b->interactable()) return b.get();
  return nullptr;
}

bool active(const engine::Ref<engine::game_object>& o) { return o && o->active_in_hierarchy(); }

// A strategy's class name without its namespaces: the kind of level it plays.
std::string kind_of(const autoplay_bot::strategy& s) {
  const char* mangled = typeid(s).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

// The loop: it taps start and continue itself and hands each frame of play to the first
// strategy that applies.
class bot final : public autoplay_bot::controls {
 public:
  bot(const autoplay_options& options, engine::scene_runner& runner)
      : options_(options), runner_(runner), strategies_(autoplay_bot::all_strategies()) {}

  autoplay_result play_level();
  // Taps continue and waits for the next level's scene; false when no continue control came.
  bool go_on();

  engine::scene& scene() override { return runner_.current(); }
  engine::input_state& input() override { return engine::input_state::of(scene()); }
  finger& touch() override { return finger_; }
  const autoplay_options& options() const override { return options_; }
  bool tap(std::string_view operation) override;

 private:
  void step();
  void act();

  const autoplay_options& options_;
  engine::scene_runner& runner_;
  std::vector<std::unique_ptr<autoplay_bot::strategy>> strategies_;
  finger finger_;
  int tap_wait_ = 0;
  bool tap_lift_due_ = false;
  const engine::scene* scene_seen_ = nullptr;
  // What the level being played has shown so far.
  std::string kind_;
  double peak_frame_ms_ = 0;
};

void bot::step() {
  const auto started = std::chrono::steady_clock::now();
  runner_.step();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
  peak_frame_ms_ = std::max(peak_frame_ms_, took.count());
  if (options_.after_frame) options_.after_frame(runner_.current());
  if (&scene() != scene_seen_) {
    scene_seen_ = &scene();
    if (runner_.services().input == nullptr) finger_.forget();
    tap_wait_ = 0;
  }
}

// A tap on the control bound to the operation: down this frame, up the next.
bool bot::tap(std::string_view operation) {
  if (tap_lift_due_) {
    finger_.lift(input());
    tap_lift_due_ = false;
    tap_wait_ = frames_between_taps;
    return true;
  }
  // Before the first frame the UI has not been laid out on the screen yet.
  if (tap_wait_ > 0 || scene().clock().frame() == 0) {
    tap_wait_ = std::max(0, tap_wait_ - 1);
    return false;
  }
  engine::button* b = button_bound_to(scene(), operation);
  if (!b) return false;
  finger_.lift(input());
  auto layout = b->object().get_component<engine::rect_layout>();
  const vec2 at = layout ? layout->screen_rect().center() : vec2(b->get_transform().position());
  engine::game_object* hit = engine::ui_system::of(scene()).raycast(scene(), at);
  if (engine::ui_system::listener_for(hit) != &b->object()) {
    // Covered or not laid out: the control's own click, as the automation's UI click does.
    b->click();
    tap_wait_ = frames_between_taps;
    return true;
  }
  finger_.press(input(), at);
  tap_lift_due_ = true;
  return true;
}

void bot::act() {
  if (autoplay_bot::answer_ad_panel(*this)) return;
  GameManager* gm = GameManager::ins.get();
  if (!gm) return;
  if (tap_lift_due_ || active(gm->MainMenu)) {
    tap("play");
    return;
  }
  for (const auto& s : strategies_)
    if (s->applies(scene())) {
      if (kind_.empty()) kind_ = kind_of(*s);
      // Without fire the bot is a player who only taps start and continue, on every kind.
      if (!options_.fire) break;
      s->act(*this);
      return;
    }
  release();
}

autoplay_result bot::play_level() {
  scene_seen_ = &scene();
  autoplay_result r;
  kind_.clear();
  peak_frame_ms_ = 0;
  const std::uint64_t missing_before = engine::missing_references::count();
  r.shown = engine::saturating_add(scene().keys().get_int("Level"), 1);
  const GameManager* gm_at_start = GameManager::ins.get();
  r.level = gm_at_start ? gm_at_start->PlayedLevel + 1 : r.shown;
  const engine::scene* s = &scene();
  for (long long frames = 0;; ++frames) {
    if (GameManager* gm = GameManager::ins.get()) {
      if (active(gm->LevelFailed) || active(gm->LevelFinished)) {
        r.won = !active(gm->LevelFailed);
        break;
      }
    }
    // A game left standing still (time scale 0, a hint waiting for its control) ends too, and
    // every level ends after a bound in frames whatever the clocks say.
    if (scene().clock().time() > options_.level_time_limit ||
        scene().clock().unscaled_time() > 2 * options_.level_time_limit || frames >= options_.level_frame_limit) {
      r.timed_out = true;
      break;
    }
    act();
    step();
    if (&scene() != s) break;  // reloaded under the bot: the attempt ended without a result
  }
  r.game_time = scene().clock().time();
  r.kind = kind_;
  r.missing_references = engine::missing_references::count() - missing_before;
  r.peak_frame_ms = peak_frame_ms_;
  release();
  return r;
}

bool bot::go_on() {
  const int reloads = runner_.reload_count();
  const double until = scene().clock().unscaled_time() + continue_timeout;
  while (runner_.reload_count() == reloads) {
    if (scene().clock().unscaled_time() > until) return false;
    tap("TapToContinue");
    step();
  }
  return true;
}

// An ad on screen stands the game still by itself, and gives the time back when it closes.
bool ad_holds_game(const engine::scene& s) {
  for (const auto& overlay : s.components_of<engine::ad_overlay>())
    if (overlay->holding_game()) return true;
  return false;
}

void start_at(engine::scene_runner& runner, int index) {
  engine::scene& s = runner.current();
  GameManager* gm = GameManager::ins.get();
  const int count = gm ? static_cast<int>(gm->Levels.size()) : 0;
  if (index < 0 || index >= count)
    throw std::invalid_argument("--level " + std::to_string(index) + ": the game has levels 0 to " +
                                std::to_string(count - 1));
  // Stored as the developer option SetALevel stores it, and picked outright so that random
  // mode (from the tenth level on) plays this very level.
  s.keys().set_int("Level", index);
  s.keys().set_int("ResetLevelProgression", index);
  s.keys().set_int(GameManager::picked_level_key, index);
  if (auto errors = runner.reload(); !errors.empty())
    throw std::runtime_error("the scene could not be rebuilt: " + describe_load_errors(errors));
}

bool parse_count(const std::string& flag, const std::string& text, int minimum, int* out, std::string* error) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || v < minimum) {
    *error = flag + " needs a whole number of at least " + std::to_string(minimum) + ", got '" + text + "'";
    return false;
  }
  *out = v;
  return true;
}

}  // namespace

bool parse_autoplay_arguments(const std::vector<std::string>& args, autoplay_options* out, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    if (word.rfind("--", 0) == 0) word = word.substr(2);
    if (word == "no-fire") {
      out->fire = false;
      continue;
    }
    if (word == "no-shield") {
      out->shield = false;
      continue;
    }
    if (word != "levels" && word != "level") {
      *error = "autoplay does not know '" + args[i] + "' (it takes --levels N, --level INDEX, --no-fire, --no-shield)";
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = "--" + word + " needs a value";
      return false;
    }
    int v = 0;
    if (!parse_count("--" + word, args[++i], word == "levels" ? 1 : 0, &v, error)) return false;
    (word == "levels" ? out->levels : out->level) = v;
  }
  return true;
}

nlohmann::json autoplay_json(const autoplay_result& r) {
  nlohmann::json j;
  j["level"] = r.level;
  if (r.shown != r.level) j["shown"] = r.shown;
  j["result"] = r.won ? "won" : "lost";
  j["game_time"] = std::round(r.game_time * 10) / 10;
  if (r.timed_out) j["timed_out"] = true;
  return j;
}

std::string autoplay_line(const autoplay_result& r) {
  // One line in reading order, with a space after each separator.
  const nlohmann::json j = autoplay_json(r);
  std::string line = "{";
  for (const char* key : {"level", "shown", "result", "game_time", "timed_out"}) {
    if (!j.contains(key)) continue;
    if (line.size() > 1) line += ", ";
    line += nlohmann::json(key).dump() + ": " + j[key].dump();
  }
  return line + "}";
}

std::vector<autoplay_result> autoplay(const autoplay_options& options, engine::scene_runner& runner,
                                      std::ostream* out) {
  if (!runner.loaded())
    if (auto errors = runner.load(); !errors.empty())
      throw std::runtime_error("the scene could not be loaded: " + describe_load_errors(errors));
  if (runner.current().clock().time_scale() <= 0 && !ad_holds_game(runner.current()))
    throw std::invalid_argument("autoplay cannot play at time scale 0: game time stands still and no level "
                                "can end (timescale 1 sets the normal speed)");
  if (options.level) start_at(runner, *options.level);
  int to_play = options.levels.value_or(0);
  if (!options.levels) {
    const GameManager* gm = GameManager::ins.get();
    const int first = runner.current().keys().get_int("Level");
    to_play = gm ? static_cast<int>(std::clamp<long long>(static_cast<long long>(gm->Levels.size()) - first, 1,
                                                          static_cast<long long>(gm->Levels.size())))
                 : 1;
  }
  bot b(options, runner);
  std::vector<autoplay_result> results;
  for (int n = 0; n < to_play; ++n) {
    results.push_back(b.play_level());
    if (out) *out << autoplay_line(results.back()) << std::endl;
    if (!results.back().won || n + 1 == to_play || !b.go_on()) break;
  }
  return results;
}

int run_autoplay(const autoplay_options& options, engine::scene_runner& runner, std::ostream& out) {
  try {
    for (const autoplay_result& r : autoplay(options, runner, &out))
      if (!r.won) return 1;
    return 0;
  } catch (const std::invalid_argument& e) {
    std::cerr << "trackshot: " << e.what() << "\n";
    return 2;
  } catch (const std::runtime_error& e) {
    std::cerr << "trackshot: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace trackshot
