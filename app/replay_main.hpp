#pragma once
// The command line's recording tools: --replay FILE plays a recording back, in the window at
// real speed (headless with --headless, or when no window opens), and checks its state hashes; --record FILE and --sync-test wrap a headless run (the autoplay bot's, a
// script's or a number of frames) in a recorder and, at its end, write the file or play the
// run once more from the same start and stop at the first frame whose state differs.

#include <string>
#include <vector>

#include "platform/app/replay.hpp"

namespace engine {
class asset_roots;
class component_registry;
class scene_runner;
struct app_options;
}  // namespace engine

namespace trackshot {

struct replay_setup {
  const engine::component_registry& registry;
  const engine::asset_roots& assets;
  const std::string& scene_file;
  const engine::app_options& options;
};

// Exit code 0 when the replay matched, 1 when it differed or could not run, 2 for a bad file.
int replay_main(const replay_setup& setup, const std::string& file);

// The run's arguments as a recording keeps them: without --record and its file, --sync-test.
[[nodiscard]] std::vector<std::string> recorded_arguments(const std::vector<std::string>& args);

// Ends a run that was recorded: writes the file (--record), replays it (--sync-test). Returns
// the run's own exit code unless either fails.
// With --sync-test the runner's scene is unloaded first.
int end_recording(const replay_setup& setup, engine::recorder& recorder, engine::scene_runner& runner,
                  int run_exit_code);

}  // namespace trackshot
