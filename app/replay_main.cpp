#include "app/replay_main.hpp"

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "app/memory_services.hpp"
#include "platform/app/app_options.hpp"
#include "platform/app/app_window.hpp"
#include "platform/app/automation.hpp"
#include "platform/app/game_window.hpp"
#include "platform/app/watched_frames.hpp"
#ifndef __EMSCRIPTEN__
#include "platform/dev/workbench.hpp"
#endif
#include "platform/input/input_state.hpp"
#include "platform/app/scene_runner.hpp"

namespace trackshot {

namespace {

constexpr int exit_ok = 0;
constexpr int exit_failed = 1;
constexpr int exit_bad_argument = 2;

// Plays the recording on a fresh runner with keys in memory; prints the outcome.
int check(const replay_setup& setup, const engine::recording& rec, const char* what) {
  memory_services memory(setup.assets, setup.options.ads);
  engine::scene_runner runner(setup.registry, memory.services, {setup.scene_file, rec.seed, rec.frame_dt});
  try {
    const engine::replay_report report = engine::replay(rec, runner);
    std::printf("trackshot: %s: %s\n", what, report.describe().c_str());
    return report.matched ? exit_ok : exit_failed;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trackshot: %s: %s\n", what, e.what());
    return exit_failed;
  }
}

// The game window as the watcher of a run sees it.
class window_view final : public engine::app_window {
 public:
  explicit window_view(engine::game_window& w) : window_(w) {}
  bool poll(engine::input_state& input) override { return window_.poll(input); }
  void draw(engine::scene& s) override { window_.draw(s); }
  bool screenshot(const std::filesystem::path& file, std::string* error) override {
    return window_.screenshot(file.string(), error);
  }

 private:
  engine::game_window& window_;
};

// Each replayed frame is drawn and held to the recording's frame time, so it plays at real
// speed, with the workbench over it (F1, or open from the start with --dev): pausing it holds
// the replay, and its edits change the replayed game, which the state hashes then report. The
// window's own events go to an input of their own: only the recording plays. Once the window
// is closed the rest plays at full speed, unseen, and is checked all the same.
int replay_in_window(const replay_setup& setup, const engine::recording& rec, engine::game_window& window) {
  memory_services memory(setup.assets, setup.options.ads);
  engine::scene_runner runner(setup.registry, memory.services, {setup.scene_file, rec.seed, rec.frame_dt});
  std::function<bool()> hold_frame;
#ifndef __EMSCRIPTEN__
  engine::automation driver(runner);
  const std::unique_ptr<engine::workbench> examining =
      engine::open_workbench(driver, runner, window, setup.options.dev);
  if (examining) hold_frame = [&examining] { return examining->hold_frame(); };
#endif
  window_view view(window);
  engine::watched_frames watched(view, rec.frame_dt, hold_frame);
  runner.set_frame_hooks({}, [&watched](engine::scene& s) { watched.after_frame(s); });
  try {
    const engine::replay_report report = engine::replay(rec, runner);
    runner.set_frame_hooks({}, {});
    std::printf("trackshot: replay: %s\n", report.describe().c_str());
    return report.matched ? exit_ok : exit_failed;
  } catch (const std::exception& e) {
    runner.set_frame_hooks({}, {});
    std::fprintf(stderr, "trackshot: replay: %s\n", e.what());
    return exit_failed;
  }
}

}  // namespace

int replay_main(const replay_setup& setup, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "trackshot: cannot read the recording '%s'\n", file.c_str());
    return exit_bad_argument;
  }
  std::string error;
  const auto rec = engine::recording::read(in, file, &error);
  if (!rec) {
    std::fprintf(stderr, "trackshot: %s\n", error.c_str());
    return exit_bad_argument;
  }
  if (!setup.options.headless) {
    std::string why;
    if (auto window = engine::game_window::open(engine::game_window::default_width,
                                                engine::game_window::default_height, &why))
      return replay_in_window(setup, *rec, *window);
    std::fprintf(stderr, "trackshot: the game window could not open (%s); replaying headless\n", why.c_str());
  }
  return check(setup, *rec, "replay");
}

std::vector<std::string> recorded_arguments(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--record" || args[i] == "--hash-frames") {
      ++i;
      continue;
    }
    if (args[i] == "--sync-test") continue;
    out.push_back(args[i]);
  }
  return out;
}

int end_recording(const replay_setup& setup, engine::recorder& recorder, engine::scene_runner& runner,
                  int run_exit_code) {
  const engine::recording rec = recorder.finish();
  if (!setup.options.record.empty()) {
    std::ofstream out(setup.options.record, std::ios::binary | std::ios::trunc);
    rec.write(out);
    out.close();
    if (!out) {
      std::fprintf(stderr, "trackshot: cannot write the recording '%s'\n", setup.options.record.c_str());
      return exit_failed;
    }
  }
  if (setup.options.sync_test) {
    runner.unload();  // the game's singletons go to the second run's scene
    if (const int code = check(setup, rec, "sync test"); code != exit_ok) return code;
  }
  return run_exit_code;
}

}  // namespace trackshot
