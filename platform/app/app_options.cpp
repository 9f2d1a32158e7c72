/*
 * Turns a command line into app_options in two passes. CLI11 first sorts the arguments into flags
 * and raw text; convert then checks that text, turns it into typed values and refuses combinations
 * that do not fit together. A fault in either pass ends as one message, and both passes draw on
 * the same table of wordings for missing values. The usage text comes from the same option
 * definitions, so help and parsing stay in step. The default scene is looked up separately,
 * through the asset roots.
 */
#include "platform/app/app_options.hpp"

#include "platform/services/asset_roots.hpp"
#include "platform/services/local_ad_provider.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {
namespace {

bool parse_u64(const std::string& s, std::uint64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Like parse_u64 but accepts a leading minus, so the caller has to refuse negative counts.
bool parse_ll(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse_float(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  // Text left over after the number fails, and so do inf and nan, which strtod reads as valid. A
  // nan would slip past the caller's range comparisons, as each of them is false for it.
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return false;
  out = float(d);
  return true;
}

// The options as text, as CLI11 finds them; app_options::parse checks and converts them with
// messages that name the option and the value.
struct raw_options {
  bool headless = false, demo = false, help = false, no_fire = false, qa = false, sync_test = false, watch = false, show_bot = false, dev = false;
  // Empty both when the option is absent and when it was given an empty value; convert tells the
  // two apart by the option's count.
  std::string scene, data, script, write_schema, screenshot, seed, frame_dt, frames, levels, level, ads, record, replay, hash_frames;
  std::vector<std::string> assets;
};

// What an option needs, said when its value is missing.
struct option_need {
  std::string_view name;
  std::string_view needs;
};
// convert also looks up its empty-value messages for text options here, so such an option without
// an entry would fail with an empty message.
constexpr option_need needs[] = {
    {"--scene", "--scene needs a file"},
    {"--data", "--data needs a folder"},
    {"--assets", "--assets needs a folder"},
    {"--script", "--script needs a file, or - for standard input"},
    {"--write-schema", "--write-schema needs a file"},
    {"--screenshot", "--screenshot needs a file"},
    {"--seed", "--seed needs a whole number 0 or more, got ''"},
    {"--frame-dt", "--frame-dt needs seconds above 0 and at most 1, got ''"},
    {"--frames", "--frames needs a whole number 0 or more, got ''"},
    {"--ads", "--ads needs always-fill, never-fill or off, got ''"},
    {"--levels", "--levels needs a number"},
    {"--level", "--level needs a number"},
    {"--record", "--record needs a file"},
    {"--hash-frames", "--hash-frames needs FIRST:LAST, got ''"},
    {"--replay", "--replay needs a file"},
};

// The option a CLI11 message is about: its name followed by something that is not part of a
// longer name.
std::string_view need_named_in(std::string_view message) {
  for (const auto& n : needs)
    for (std::size_t at = message.find(n.name); at != std::string_view::npos; at = message.find(n.name, at + 1)) {
      const std::size_t end = at + n.name.size();
      // The character after the match decides: in "--levels" the entry --level is followed by an
      // s, so it is passed over. A match that ends the message counts, and is tested first so that
      // message[end] stays in range.
      if (end == message.size() || !(std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '-'))
        return n.needs;
    }
  return {};
}

// The options keep references into r, so r must live at least as long as the returned app is used
// for parsing.
std::unique_ptr<CLI::App> make_app(raw_options& r) {
  auto app = std::make_unique<CLI::App>("", "trackshot");
  app->footer("Exit codes: 0 done, 1 the run failed, 2 a bad argument.");
  app->get_formatter()->label("Usage", "usage");
  app->set_help_flag();  // help is an ordinary flag: the app prints it and exits 0
  app->allow_extras();   // unknown arguments are reported by parse, naming the first one
  // An option given twice takes its last value, as the hand-written reader did.
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // These names are free only because the built-in help flag was removed above; CLI11 refuses a
  // second option of the same name.
  app->add_flag("-h,--help", r.help, "show this help and exit");
  app->add_flag("--headless", r.headless, "run without a window");
  app->add_option("--scene", r.scene, "the scene to play (default scenes/game.scene.json in the asset roots)")
      ->type_name("FILE");
  app->add_option("--data", r.data, "where saved progress and analytics go (default the user's data folder; autoplay uses a fresh "
                  "temporary one)")
      ->type_name("DIR");
  // expected(1) makes each --assets take one folder, as a vector option would otherwise swallow
  // the plain arguments after it. TakeAll overrides the TakeLast default, so "--assets a --assets
  // b" keeps both, in that order.
  app->add_option("--assets", r.assets,
                  "an asset root (scenes/ and assets/ below it), searched before the current folder, the "
                  "executable's folder and its ../share/trackshot; may be given more than once")
      ->type_name("DIR")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app->add_option("--seed", r.seed, "the run's random seed (default 1)")->type_name("N");
  app->add_option("--frame-dt", r.frame_dt, "seconds per headless frame (default 1/60)")->type_name("S");
  app->add_option("--frames", r.frames,
                  "frames to run without a script (default 600 headless, else until the window closes)")
      ->type_name("N");
  app->add_option("--script", r.script, "drive the run with an automation script (docs/automation.md)")
      ->type_name("FILE|-");
  app->add_option("--write-schema", r.write_schema, "write the JSON Schema of scene files to FILE and exit")
      ->type_name("FILE");
  app->add_option("--screenshot", r.screenshot, "save the last frame as a PNG at the end of the run")
      ->type_name("FILE");
  app->add_option("--ads", r.ads,
                  "the local ad provider fills every ad (always-fill, the default), none (never-fill), or "
                  "shows no ads at all (off)")
      ->type_name("MODE");
  app->add_flag("--qa", r.qa,
                "level QA: every level played by the bot, by a do-nothing player and (walking levels) "
                "by a bot that shoots the farthest enemy first; a table, exit 1 if a level fails");
  app->add_flag("--watch", r.watch,
                "reload the scene and template files when they are saved, keeping the level, the player's "
                "place and the keys; a broken file keeps the running scene and shows the error");
  app->add_option("--record", r.record,
                  "record the headless run's input, with a hash of the game state every second, to FILE")
      ->type_name("FILE");
  app->add_option("--hash-frames", r.hash_frames,
                  "(with --record) hash the state after every frame from FIRST to LAST as well, to find the "
                  "exact frame where two runs part")
      ->type_name("FIRST:LAST");
  app->add_option("--replay", r.replay, "play a recording back headless and check its state hashes")
      ->type_name("FILE");
  app->add_flag("--sync-test", r.sync_test,
                "play the headless run a second time from the same start; fail at the first frame that differs");
  app->add_flag("--autoplay,--demo", r.demo, "the autoplay bot plays headless, one JSON line per level");
  app->add_option("--levels", r.levels, "(autoplay) how many levels to play (default: to the last one)")
      ->type_name("N");
  app->add_option("--level", r.level, "(autoplay) the level to start at, zero-based")->type_name("INDEX");
  app->add_flag("--no-fire", r.no_fire, "(autoplay) the bot never fires");
  app->add_flag("--dev", r.dev, "open the workbench from the start (F1 opens and closes it in the window)");
  app->add_flag("--show", r.show_bot,
                "(autoplay) play in the window at real speed, when one can open, to watch the bot");
  return app;
}

// Converts the text CLI11 found; the message names the option and the value.
std::optional<std::string> convert(const raw_options& r, CLI::App& app, app_options& o) {
  // count throws for a name that make_app did not define, so the names used here must match the
  // ones there.
  auto given = [&](const char* name) { return app.count(name) > 0; };
  struct text_option {
    const char* name;
    const std::string& value;
    std::string& out;
  };
  for (const text_option& t : {text_option{"--scene", r.scene, o.scene}, text_option{"--data", r.data, o.data},
                               text_option{"--script", r.script, o.script},
                               text_option{"--write-schema", r.write_schema, o.write_schema},
                               text_option{"--screenshot", r.screenshot, o.screenshot},
                               text_option{"--record", r.record, o.record},
                               text_option{"--replay", r.replay, o.replay}}) {
    if (!given(t.name)) continue;
    if (t.value.empty()) return std::string(need_named_in(t.name));
    t.out = t.value;
  }
  for (const auto& a : r.assets) {
    if (a.empty()) return std::string(need_named_in("--assets"));
    o.assets.push_back(a);
  }
  if (given("--seed") && !parse_u64(r.seed, o.seed))
    return "--seed needs a whole number 0 or more, got '" + r.seed + "'";
  // The range is tested on the converted float: 1 passes, 0 and 1.5 do not.
  if (given("--frame-dt") && (!parse_float(r.frame_dt, o.frame_dt) || o.frame_dt <= 0 || o.frame_dt > 1))
    return "--frame-dt needs seconds above 0 and at most 1, got '" + r.frame_dt + "'";
  if (given("--ads") && !parse_ad_fill(r.ads, &o.ads))
    return "--ads needs always-fill, never-fill or off, got '" + r.ads + "'";
  if (given("--frames")) {
    long long n = 0;
    if (!parse_ll(r.frames, n) || n < 0) return "--frames needs a whole number 0 or more, got '" + r.frames + "'";
    o.frames = n;
  }
  // The numbers go on as text, checked here only for being non-empty. Command-line order is not
  // kept: "--no-fire --levels 3" becomes --levels, 3, --no-fire.
  for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"--levels", r.levels},
                                    std::pair<const char*, const std::string&>{"--level", r.level}}) {
    if (!given(name)) continue;
    if (value.empty()) return std::string(need_named_in(name));
    o.demo_args.push_back(name);
    o.demo_args.push_back(value);
  }
  if (r.no_fire) o.demo_args.push_back("--no-fire");
  if (given("--hash-frames")) {
    // "60:120" splits at the first colon into 60 and 120. "1:2:3" fails because "2:3" is not a
    // whole number, while "60:60" passes as a range of one frame.
    const auto colon = r.hash_frames.find(':');
    std::uint64_t first = 0, last = 0;
    if (colon == std::string::npos || !parse_u64(r.hash_frames.substr(0, colon), first) ||
        !parse_u64(r.hash_frames.substr(colon + 1), last) || first > last)
      return "--hash-frames needs FIRST:LAST, whole numbers with FIRST at most LAST, got '" + r.hash_frames + "'";
    // Relies on the text options having been copied above, so o.record already holds its final
    // value.
    if (o.record.empty()) return std::string("--hash-frames goes with --record");
    o.hash_frames = {first, last};
  }
  o.headless = r.headless;
  o.demo = r.demo;
  o.qa = r.qa;
  o.sync_test = r.sync_test;
  o.watch = r.watch;
  o.help = r.help;
  // demo_args is non-empty only when one of these three options was given, so one test covers them
  // all; o.demo must be assigned before it.
  if (!o.demo_args.empty() && !o.demo) return std::string("--levels, --level and --no-fire go with --demo");
  o.show_bot = r.show_bot;
  o.dev = r.dev;
  if (o.show_bot && (!o.demo || o.headless)) return std::string("--show goes with --autoplay, without --headless");
  return std::nullopt;
}

}  // namespace

const char* app_options::usage() {
  // Built once, on the first call, and kept until the program ends, so the returned pointer stays
  // valid. The raw_options only gives make_app something to bind to; nothing is parsed into it.
  static const std::string text = [] {
    raw_options r;
    return make_app(r)->help();
  }();
  return text.c_str();
}

std::optional<app_options> app_options::parse(const std::vector<std::string>& args, std::string* error) {
  auto set_error = [&](std::string e) {
    if (error) *error = std::move(e);
    return std::nullopt;
  };
  // A command line is short; a runaway one (a script gone wrong) is refused before parsing.
  constexpr std::size_t max_args = 256, max_arg_bytes = 4096;
  if (args.size() > max_args)
    return set_error(std::to_string(args.size()) + " arguments are too many: at most " + std::to_string(max_args));
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i].size() > max_arg_bytes)
      return set_error("argument " + std::to_string(i + 1) + " is " + std::to_string(args[i].size()) +
                       " bytes long: at most " + std::to_string(max_arg_bytes));
  raw_options r;
  auto app = make_app(r);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app->parse(reversed);
  } catch (const CLI::ParseError& e) {
    // A missing value gets the table's wording when the message names an option listed there;
    // other messages pass through unchanged.
    const std::string_view need = need_named_in(e.what());
    return set_error(need.empty() ? std::string(e.what()) : std::string(need));
  }
  // Tested before convert, so a misspelled option is reported ahead of a bad value elsewhere on
  // the line.
  if (const auto extras = app->remaining(); !extras.empty())
    return set_error("unknown argument '" + extras.front() + "'");
  app_options o;
  // convert may have filled part of o before it finds a problem; that o is dropped, so the caller
  // gets a complete result or none.
  if (auto problem = convert(r, *app, o)) return set_error(*problem);
  return o;
}

std::string find_default_scene(const asset_roots& roots) {
  // An empty result means the roots did not find the scene; a found path comes back with forward
  // slashes.
  const auto found = roots.find_file("scenes/game.scene.json");
  return found ? found->generic_string() : std::string();
}

}  // namespace engine
