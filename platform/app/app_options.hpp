#pragma once
// The game's command line, read with CLI11 (generated help and errors):
//   trackshot [--headless] [--scene FILE] [--data DIR] [--assets DIR] [--seed N] [--frame-dt S]
//             [--frames N] [--script FILE|-] [--write-schema FILE] [--screenshot FILE]
//             [--ads always-fill|never-fill|off] [--demo [--levels N] [--level INDEX] [--no-fire]]

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/services/local_ad_provider.hpp"

namespace engine {

class asset_roots;

struct app_options {
  bool headless = false;
  bool demo = false;
  bool help = false;
  bool qa = false;  // level QA (app/qa/)
  bool watch = false;       // reload the scene files when they are saved
  bool sync_test = false;   // the run is played again from its start and must not differ
  std::string record;       // --record FILE: the run's input and state hashes
  // --hash-frames FIRST:LAST: the recording hashes every frame of that stretch, not only each second.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> hash_frames;
  std::string replay;       // --replay FILE
  std::string scene;         // empty: scenes/game.scene.json, found by find_default_scene
  std::string data;          // empty: key_store::default_folder()
  std::vector<std::string> assets;  // --assets DIR, searched before the default roots
  std::uint64_t seed = 1;
  float frame_dt = 1.0f / 60.0f;
  std::optional<long long> frames;  // headless without a script: how many frames to run
  std::string script;        // "-" for standard input
  std::string write_schema;
  std::string screenshot;
  // What the local ad provider does with every ad request.
  ad_fill ads = ad_fill::always;
  // --show with --autoplay: play in the window at real speed (when one can open), to watch the bot.
  bool show_bot = false;
  // --dev: the window starts with the workbench open.
  bool dev = false;
  // --levels N, --level INDEX, --no-fire as given, for the demo's autoplay bot to read.
  std::vector<std::string> demo_args;

  // Null with *error naming the bad argument and why.
  static std::optional<app_options> parse(const std::vector<std::string>& args, std::string* error);
  static const char* usage();
};

// scenes/game.scene.json in the first asset root that has it; empty when none has.
[[nodiscard]] std::string find_default_scene(const asset_roots& roots);

}  // namespace engine
