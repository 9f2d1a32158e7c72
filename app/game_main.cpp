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

engine::component_registry make_registry() {
  engine::component_registry registry;
  register_all_components(registry);
  return registry;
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

}  // namespace

int game_main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = engine::app_options::parse(args, &error);
  if (!options) return bad_argument(error);
  if (options->help) {
    std::fputs(engine::app_options::usage(), stdout);
    return exit_ok;
  }

  trackshot::autoplay_options demo;
  if (options->demo && !trackshot::parse_autoplay_arguments(options->demo_args, &demo, &error))
    return bad_argument(error);

  const engine::component_registry registry = make_registry();
  // Scenes call their bindings through their loader's registry; this one serves code that still
  // asks for the process-wide registry.
  engine::ui_system::set_registry(&registry);
  if (!options->write_schema.empty()) return write_schema(registry, options->write_schema);

  const engine::asset_roots assets =
      engine::asset_roots::standard(options->assets, engine::asset_roots::running_executable());
  std::string scene_file = options->scene.empty() ? engine::find_default_scene(assets) : options->scene;
  if (scene_file.empty())
    return bad_argument("no scene: no asset root (" + assets.describe() +
                        ") holds scenes/game.scene.json; name one with --scene or --assets");

  if (options->qa) return level_qa_main(registry, assets, scene_file, *options);
  const replay_setup replaying{registry, assets, scene_file, *options};
  if (!options->replay.empty()) return replay_main(replaying, options->replay);

  std::ifstream script_file;
  std::istream* script = nullptr;
  if (options->script == "-") {
    script = &std::cin;
  } else if (!options->script.empty()) {
    script_file.open(options->script);
    if (!script_file) return bad_argument("cannot read the script '" + options->script + "'");
    script = &script_file;
  }

  // A bot's run keeps its progress apart from the player's unless told where.
  std::optional<trackshot::scratch_folder> scratch;
  if (options->demo && options->data.empty()) scratch.emplace("trackshot-autoplay");
  const std::filesystem::path data = scratch                   ? scratch->path()
                                     : options->data.empty() ? engine::key_store::default_folder()
                                                             : std::filesystem::path(options->data);
  // One game per save folder: a second one would race the first one's saves.
  const engine::folder_lock lock(data);
  if (lock.status() == engine::folder_lock::state::busy) {
    std::fprintf(stderr, "trackshot: %s\n", lock.message().c_str());
    return exit_failed;
  }
  if (lock.status() == engine::folder_lock::state::unavailable) engine::log::warning(lock.message());
  std::string warning;
  engine::key_store keys = engine::key_store::open(data, &warning);
  if (!warning.empty()) engine::log::warning(warning);
  keys.set_log([](std::string line) { engine::log::warning(line); });
  engine::local_analytics analytics(data, [](std::string line) { engine::log::info(line); });
  engine::input_state input;

  // The window opens before the scene loads so that the scene's first sounds already reach
  // the window build's output.
  std::unique_ptr<engine::app_window> window;
  const bool recording = !options->record.empty() || options->sync_test;
  if (!options->headless && (!options->demo || options->show_bot) && !recording) {
    std::string why;
    window = open_window(&why);
    if (window) {
      input.set_mouse_as_touch(true);
    } else {
      std::fprintf(stderr, "trackshot: the game window could not open (%s); running headless\n", why.c_str());
    }
  }
  const std::unique_ptr<engine::audio_output> audio =
      window ? open_audio() : std::make_unique<engine::silent_audio_output>();

  engine::scene_services services;
  services.keys = &keys;
  services.analytics = &analytics;
  services.input = &input;
  services.audio = audio.get();
  services.assets = &assets;
  engine::clip_library clips;
  services.clips = &clips;
  engine::layer_names layers;
  services.layers = &layers;
  engine::ad_provider_settings ad_settings;
  ad_settings.fill = options->ads;
  engine::local_ad_provider ads(ad_settings, [](std::string line) { engine::log::info(line); });
  services.ads = &ads;

  engine::scene_runner runner(registry, services, {scene_file, options->seed, options->frame_dt});
  // Recorded and sync-tested runs are headless (the recorder holds the runner's frame hooks) and
  // start before the scene loads, from the keys it loads with.
  std::unique_ptr<engine::recorder> recorder;
  if (recording)
    recorder = std::make_unique<engine::recorder>(runner, options->seed, recorded_arguments(args),
                                                  options->sync_test ? 1 : 60);
  if (recorder && options->hash_frames) recorder->hash_every_frame(options->hash_frames->first, options->hash_frames->second);
  const auto ended = [&](int code) { return recorder ? end_recording(replaying, *recorder, runner, code) : code; };
  if (const auto errors = runner.load(); !errors.empty()) {
    std::fprintf(stderr, "trackshot: %s: %s", scene_file.c_str(), engine::load_failure_message(errors).c_str());
    return exit_failed;
  }

  offscreen_pictures offscreen;
  auto take_picture = [&](const std::filesystem::path& f, std::string* e) {
    if (window) return window->screenshot(f, e);
    return offscreen.take(runner.current(), f, e);
  };
  engine::automation driver(runner);
  driver.set_screenshot(take_picture);
  driver.add_command("autoplay", "autoplay [levels N] [level INDEX] [no-fire] [no-shield]",
                     [&runner](std::string_view rest) { return autoplay_command(runner, rest); });

  // The workbench is over every windowed run: the player's, a script's and the bot's on show.
  std::function<bool()> hold_frame;
#ifndef __EMSCRIPTEN__
  std::unique_ptr<engine::workbench> examining;
  if (window) {
    examining =
        engine::open_workbench(driver, runner, static_cast<window_adapter&>(*window).game(), options->dev);
    if (examining) hold_frame = [&examining] { return examining->hold_frame(); };
  }
#endif

  // Each frame the bot plays is drawn and held to the frame time, so it runs at real speed.
  std::optional<engine::watched_frames> watching_bot;
  if (options->demo && window) {
    watching_bot.emplace(*window, options->frame_dt, hold_frame);
    demo.after_frame = [&watching_bot](engine::scene& s) { watching_bot->after_frame(s); };
  }
  if (options->demo) return ended(trackshot::run_autoplay(demo, runner, std::cout));

  engine::app_loop_settings loop;
  loop.window = window.get();
  loop.script = script;
  loop.answers = &std::cout;
  loop.frames = options->frames.value_or(window ? -1 : default_headless_frames);
  std::optional<hot_reload> watching;
  if (options->watch) {
    try {
      watching.emplace(runner, std::vector<std::filesystem::path>{std::filesystem::path(scene_file).parent_path()});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "trackshot: --watch: %s\n", e.what());
      return exit_failed;
    }
    loop.between_frames = [&watching] { watching->between_frames(); };
  }
  loop.hold_frame = hold_frame;
  save_notice notice(keys);
  // The recorder holds the runner's frame hooks; the loop's own would push it aside.
  const auto after = [&notice](engine::scene& s) { notice.after_frame(s); };
  if (recorder) {
    recorder->also_after_frame(after);
  } else {
    loop.after_frame = after;
  }
  const engine::app_loop_report report = engine::run_app_loop(runner, driver, loop);

  if (!options->screenshot.empty()) {
    std::string why;
    if (!take_picture(options->screenshot, &why)) {
      std::fprintf(stderr, "trackshot: the screenshot failed: %s\n", why.c_str());
      return exit_failed;
    }
  }
  if (!script) print_summary("run", runner, report.frames);
  return ended(exit_ok);
}

}  // namespace trackshot
