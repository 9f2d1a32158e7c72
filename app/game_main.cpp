#include "app/game_main.hpp"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.hpp"
#include "app/hot_reload.hpp"
#include "app/memory_services.hpp"
#include "app/qa/level_qa.hpp"
#include "app/replay_main.hpp"
#include "app/save_notice.hpp"
#include "app/game_components.hpp"
#include "app/scratch_folder.hpp"
#include "platform/app/app_loop.hpp"
#include "platform/app/app_options.hpp"
#include "platform/app/automation.hpp"
#include "platform/diag/log.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/audio/audio_output.hpp"
#include "platform/audio/clip_library.hpp"
#include "platform/audio/background_audio_output.hpp"
#include "platform/audio/sdl_audio_output.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/data/scene_schema.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/layers.hpp"
#include "platform/app/game_window.hpp"
#include "platform/app/watched_frames.hpp"
#ifndef __EMSCRIPTEN__
#include "platform/dev/workbench.hpp"
#endif
#include "platform/services/asset_roots.hpp"
#include "platform/services/local_ad_provider.hpp"
#include "platform/services/local_analytics.hpp"
#include "platform/store/folder_lock.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace trackshot {
namespace {

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_bad_argument = 2;
constexpr long long default_headless_frames = 600;

int bad_argument(const std::string& why) {
  std::fprintf(stderr, "trackshot: %s\n%s", why.c_str(), engine::app_options::usage());
  return exit_bad_argument;
}

int write_schema(const engine::component_registry& registry, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << engine::scene_schema(registry).dump(2) << "\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "trackshot: cannot write the schema to '%s'\n", file.c_str());
    return exit_failed;
  }
  std::printf("trackshot: wrote the scene schema (%zu component types) to %s\n", registry.types().size(),
              file.c_str());
  return exit_ok;
}

// The render module's window behind the app loop's window interface.
class window_adapter final : public engine::app_window {
 public:
  explicit window_adapter(std::unique_ptr<engine::game_window> w) : window_(std::move(w)) {}
  bool poll(engine::input_state& input) override { return window_->poll(input); }
  void draw(engine::scene& s) override { window_->draw(s); }
  [[nodiscard]] engine::game_window& game() { return *window_; }
  bool screenshot(const std::filesystem::path& file, std::string* error) override {
    return window_->screenshot(file.string(), error);
  }

 private:
  std::unique_ptr<engine::game_window> window_;
};

// The window build is heard through SDL's device, opened while the first frame is made; without
// one the game goes on silent, which is an ordinary case on servers and under Xvfb, so it is
// logged rather than reported.
std::unique_ptr<engine::audio_output> open_audio() {
  return std::make_unique<engine::background_audio_output>(&engine::open_sdl_audio_output_on_own_thread);
}

std::unique_ptr<engine::app_window> open_window(std::string* why) {
  auto w = engine::game_window::open(engine::game_window::default_width, engine::game_window::default_height, why);
  if (!w) return nullptr;
  return std::make_unique<window_adapter>(std::move(w));
}

// Pictures of a headless run: an offscreen window, opened when the first one is asked for,
// draws the current frame.
class offscreen_pictures {
 public:
  bool take(engine::scene& s, const std::filesystem::path& file, std::string* error) {
    if (!window_) {
      ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
      std::string why;
      window_ = engine::game_window::open(engine::game_window::default_width, engine::game_window::default_height,
                                          &why);
      if (!window_) {
        if (error) *error = "cannot draw offscreen: " + why;
        return false;
      }
    }
    window_->draw(s);
    return window_->screenshot(file.string(), error);
  }

 private:
  std::unique_ptr<engine::game_window> window_;
};

// The autoplay bot as a script command: "autoplay [levels N] [level INDEX] [no-fire] [no-shield]".
nlohmann::json autoplay_command(engine::scene_runner& runner, std::string_view rest) {
  std::vector<std::string> words;
  std::istringstream in{std::string(rest)};
  for (std::string w; in >> w;) words.push_back(w);
  trackshot::autoplay_options options;
  std::string error;
  if (!trackshot::parse_autoplay_arguments(words, &options, &error)) return {{"ok", false}, {"error", error}};
  std::vector<trackshot::autoplay_result> results;
  try {
    results = trackshot::autoplay(options, runner, nullptr);
  } catch (const std::exception& e) {  // a bad start level, or a scene that fails to rebuild
    return {{"ok", false}, {"error", e.what()}};
  }
  nlohmann::json levels = nlohmann::json::array();
  for (const auto& r : results) levels.push_back(trackshot::autoplay_json(r));
  return {{"ok", true}, {"levels", levels}};
}

void print_summary(const char* what, engine::scene_runner& runner, long long frames) {
  engine::scene& s = runner.current();
  const auto lines = engine::log::lines();
  int warnings = 0, errors = 0;
  for (const auto& l : lines) {
    if (l.level == engine::log_level::warning) ++warnings;
    if (l.level == engine::log_level::error) ++errors;
  }
  std::printf("trackshot: %s: %lld frames, %.2f s of game time, %zu objects, %d active enemies, "
              "%d reloads, %llu missing references, %d warnings, %d errors\n",
              what, frames, s.clock().time(), s.object_count(), s.count_with_tag("Enemy"),
              runner.reload_count(), static_cast<unsigned long long>(engine::missing_references::count()),
              warnings, errors);
  if (const auto* keys = runner.services().keys) {
    std::string saved;
    for (const auto& [k, v] : keys->entries()) saved += " " + k + "=" + std::to_string(v);
    if (!saved.empty()) std::printf("trackshot: saved keys:%s\n", saved.c_str());
  }
}

// Level QA on a fresh install's data kept in memory, so the player's own saves are untouched.
int level_qa_main(const engine::component_registry& registry, const engine::asset_roots& assets,
                  const std::string& scene_file, const engine::app_options& options) {
  memory_services memory(assets, options.ads);
  const trackshot::runner_factory fresh = [&] {
    memory.keys.delete_all();
    return std::make_unique<engine::scene_runner>(
        registry, memory.services, engine::scene_runner::settings{scene_file, options.seed, options.frame_dt});
  };
  try {
    return trackshot::run_level_qa(fresh, std::cout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trackshot: level QA: %s\n", e.what());
    return exit_failed;
  }
}

// What a run of the game holds while it plays, in the order it is made (and so unmade in
// reverse). The browser's frame loop leaves `main` by unwinding the stack and calls back for each
// frame, so all of it lives here, outside the stack the unwinding clears.
struct game_run {
  std::vector<std::string> args;
  std::optional<engine::app_options> options;
  trackshot::autoplay_options demo;
  engine::component_registry registry;
  engine::asset_roots assets;
  std::string scene_file;
  std::optional<replay_setup> replaying;
  std::ifstream script_file;
  std::istream* script = nullptr;
  std::optional<trackshot::scratch_folder> scratch;
  std::optional<engine::folder_lock> lock;
  std::optional<engine::key_store> keys;
  std::optional<engine::local_analytics> analytics;
  engine::input_state input;
  std::unique_ptr<engine::app_window> window;
  std::unique_ptr<engine::audio_output> audio;
  engine::scene_services services;
  engine::clip_library clips;
  engine::layer_names layers;
  std::optional<engine::local_ad_provider> ads;
  std::optional<engine::scene_runner> runner;
  std::unique_ptr<engine::recorder> recorder;
  offscreen_pictures offscreen;
  std::optional<engine::automation> driver;
  std::function<bool()> hold_frame;
#ifndef __EMSCRIPTEN__
  std::unique_ptr<engine::workbench> examining;
#endif
  std::optional<engine::watched_frames> watching_bot;
  engine::app_loop_settings loop;
  std::optional<hot_reload> watching;
  std::optional<save_notice> notice;

  int ended(int code) { return recorder ? end_recording(*replaying, *recorder, *runner, code) : code; }
  bool take_picture(const std::filesystem::path& f, std::string* e) {
    if (window) return window->screenshot(f, e);
    return offscreen.take(runner->current(), f, e);
  }
};

// The command line read and the runs that need no save folder (help, schema, level QA, replay)
// done; nullopt goes on to play.
std::optional<int> read_command_line(game_run& run, int argc, char** argv) {
  run.args.assign(argv + 1, argv + argc);
  std::string error;
  run.options = engine::app_options::parse(run.args, &error);
  if (!run.options) return bad_argument(error);
  const engine::app_options& options = *run.options;
  if (options.help) {
    std::fputs(engine::app_options::usage(), stdout);
    return exit_ok;
  }
  if (options.demo && !trackshot::parse_autoplay_arguments(options.demo_args, &run.demo, &error))
    return bad_argument(error);

  register_all_components(run.registry);
  // Scenes call their bindings through their loader's registry; this one serves code that still
  // asks for the process-wide registry.
  engine::ui_system::set_registry(&run.registry);
  if (!options.write_schema.empty()) return write_schema(run.registry, options.write_schema);

  run.assets = engine::asset_roots::standard(options.assets, engine::asset_roots::running_executable());
  run.scene_file = options.scene.empty() ? engine::find_default_scene(run.assets) : options.scene;
  if (run.scene_file.empty())
    return bad_argument("no scene: no asset root (" + run.assets.describe() +
                        ") holds scenes/game.scene.json; name one with --scene or --assets");

  if (options.qa) return level_qa_main(run.registry, run.assets, run.scene_file, options);
  run.replaying.emplace(replay_setup{run.registry, run.assets, run.scene_file, options});
  if (!options.replay.empty()) return replay_main(*run.replaying, options.replay);

  if (options.script == "-") {
    run.script = &std::cin;
  } else if (!options.script.empty()) {
    run.script_file.open(options.script);
    if (!run.script_file) return bad_argument("cannot read the script '" + options.script + "'");
    run.script = &run.script_file;
  }
  return std::nullopt;
}

// The save folder, the window and sound, the services and the scene loaded; nullopt when it
// all came up.
std::optional<int> start_game(game_run& run) {
  const engine::app_options& options = *run.options;
  // A bot's run keeps its progress apart from the player's unless told where.
  if (options.demo && options.data.empty()) run.scratch.emplace("trackshot-autoplay");
  const std::filesystem::path data = run.scratch             ? run.scratch->path()
                                     : options.data.empty() ? engine::key_store::default_folder()
                                                            : std::filesystem::path(options.data);
  // One game per save folder: a second one would race the first one's saves.
  run.lock.emplace(data);
  if (run.lock->status() == engine::folder_lock::state::busy) {
    std::fprintf(stderr, "trackshot: %s\n", run.lock->message().c_str());
    return exit_failed;
  }
  if (run.lock->status() == engine::folder_lock::state::unavailable) engine::log::warning(run.lock->message());
  std::string warning;
  run.keys.emplace(engine::key_store::open(data, &warning));
  if (!warning.empty()) engine::log::warning(warning);
  run.keys->set_log([](std::string line) { engine::log::warning(line); });
  run.analytics.emplace(data, [](std::string line) { engine::log::info(line); });

  // The window opens before the scene loads so that the scene's first sounds already reach
  // the window build's output.
  const bool recording = !options.record.empty() || options.sync_test;
  if (!options.headless && (!options.demo || options.show_bot) && !recording) {
    std::string why;
    run.window = open_window(&why);
    if (run.window) {
      run.input.set_mouse_as_touch(true);
    } else {
      std::fprintf(stderr, "trackshot: the game window could not open (%s); running headless\n", why.c_str());
    }
  }
  run.audio = run.window ? open_audio() : std::make_unique<engine::silent_audio_output>();

  engine::scene_services& services = run.services;
  services.keys = &*run.keys;
  services.analytics = &*run.analytics;
  services.input = &run.input;
  services.audio = run.audio.get();
  services.assets = &run.assets;
  services.clips = &run.clips;
  services.layers = &run.layers;
  engine::ad_provider_settings ad_settings;
  ad_settings.fill = options.ads;
  run.ads.emplace(ad_settings, [](std::string line) { engine::log::info(line); });
  services.ads = &*run.ads;

  run.runner.emplace(run.registry, services, engine::scene_runner::settings{run.scene_file, options.seed, options.frame_dt});
  // Recorded and sync-tested runs are headless (the recorder holds the runner's frame hooks) and
  // start before the scene loads, from the keys it loads with.
  if (recording)
    run.recorder = std::make_unique<engine::recorder>(*run.runner, options.seed, recorded_arguments(run.args),
                                                      options.sync_test ? 1 : 60);
  if (run.recorder && options.hash_frames)
    run.recorder->hash_every_frame(options.hash_frames->first, options.hash_frames->second);
  if (const auto errors = run.runner->load(); !errors.empty()) {
    std::fprintf(stderr, "trackshot: %s: %s", run.scene_file.c_str(), engine::load_failure_message(errors).c_str());
    return exit_failed;
  }
  return std::nullopt;
}

// The automation driver and, over a window, the workbench.
void attach_tools(game_run& run) {
  engine::scene_runner& runner = *run.runner;
  engine::automation& driver = run.driver.emplace(runner);
  driver.set_screenshot([&run](const std::filesystem::path& f, std::string* e) { return run.take_picture(f, e); });
  driver.add_command("autoplay", "autoplay [levels N] [level INDEX] [no-fire] [no-shield]",
                     [&runner](std::string_view rest) { return autoplay_command(runner, rest); });

  // The workbench is over every windowed run: the player's, a script's and the bot's on show.
#ifndef __EMSCRIPTEN__
  if (run.window) {
    run.examining =
        engine::open_workbench(driver, runner, static_cast<window_adapter&>(*run.window).game(), run.options->dev);
    if (run.examining) run.hold_frame = [&run] { return run.examining->hold_frame(); };
  }
#endif
}

// The player's run, a script's or a headless one, through the app loop.
int play(game_run& run) {
  const engine::app_options& options = *run.options;
  engine::app_loop_settings& loop = run.loop;
  loop.window = run.window.get();
  loop.script = run.script;
  loop.answers = &std::cout;
  loop.frames = options.frames.value_or(run.window ? -1 : default_headless_frames);
  if (options.watch) {
    try {
      run.watching.emplace(*run.runner,
                           std::vector<std::filesystem::path>{std::filesystem::path(run.scene_file).parent_path()});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "trackshot: --watch: %s\n", e.what());
      return exit_failed;
    }
    loop.between_frames = [&run] { run.watching->between_frames(); };
  }
  loop.hold_frame = run.hold_frame;
  run.notice.emplace(*run.keys);
  // The recorder holds the runner's frame hooks; the loop's own would push it aside.
  const auto after = [&run](engine::scene& s) { run.notice->after_frame(s); };
  if (run.recorder) {
    run.recorder->also_after_frame(after);
  } else {
    loop.after_frame = after;
  }
  const engine::app_loop_report report = engine::run_app_loop(*run.runner, *run.driver, loop);

  if (!options.screenshot.empty()) {
    std::string why;
    if (!run.take_picture(options.screenshot, &why)) {
      std::fprintf(stderr, "trackshot: the screenshot failed: %s\n", why.c_str());
      return exit_failed;
    }
  }
  if (!run.script) print_summary("run", *run.runner, report.frames);
  return run.ended(exit_ok);
}

int run_game(game_run& run, int argc, char** argv) {
  if (const auto done = read_command_line(run, argc, argv)) return *done;
  if (const auto failed = start_game(run)) return *failed;
  attach_tools(run);

  // Each frame the bot plays is drawn and held to the frame time, so it runs at real speed.
  if (run.options->demo && run.window) {
    run.watching_bot.emplace(*run.window, run.options->frame_dt, run.hold_frame);
    run.demo.after_frame = [&run](engine::scene& s) { run.watching_bot->after_frame(s); };
  }
  if (run.options->demo) return run.ended(trackshot::run_autoplay(run.demo, *run.runner, std::cout));
  return play(run);
}

}  // namespace

int game_main(int argc, char** argv) {
  // Held by a static, not a local: in the browser the frame loop's unwinding passes through here
  // and must leave the run alive for the frames that follow. A run that returns frees it.
  static std::unique_ptr<game_run> run;
  run = std::make_unique<game_run>();
  const int code = run_game(*run, argc, argv);
  run.reset();
  return code;
}

}  // namespace trackshot
