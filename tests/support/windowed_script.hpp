#pragma once
// The game binary in a real window under Xvfb, running a whole automation script: its answers
// (one JSON object per command, in order) and what it wrote to standard error come back once it
// has ended. For screenshot tests that look at the game as a player would.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/texture.hpp"

namespace test_support {

struct windowed_run {
  int status = -1;
  std::vector<nlohmann::json> answers;
  std::string errors;
};

inline bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs the script in `dir` (its data folder and output files go there) with the given seed, on
// the game's scene or on `scene` (a file anywhere, its data read from the source tree).
inline windowed_run run_windowed(const std::filesystem::path& dir, const std::vector<std::string>& lines,
                                 std::uint64_t seed = 1, const std::string& scene = "") {
  const auto script = dir / "script.txt";
  {
    std::ofstream out(script);
    for (const std::string& l : lines) out << l << "\n";
  }
  // Tests run side by side: each looks for a free display from its own starting number.
  const std::string first_display = std::to_string(100 + ::getpid() % 800);
  const std::string cmd = "timeout 180 xvfb-run -a -n " + first_display + " -s '-screen 0 720x1280x24' '" +
                          std::string(TRACKSHOT_BINARY) + "' --scene '" +
                          (scene.empty() ? std::string(TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json")
                                         : scene + "' --assets '" TRACKSHOT_SOURCE_DIR) +
                          "' --data '" +
                          (dir / "data").string() + "' --seed " + std::to_string(seed) + " --script '" +
                          script.string() + "' >'" + (dir / "answers.txt").string() + "' 2>'" +
                          (dir / "errors.txt").string() + "'";
  windowed_run r;
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream answers(dir / "answers.txt");
  for (std::string line; std::getline(answers, line);) {
    nlohmann::json a = nlohmann::json::parse(line, nullptr, false);
    if (!a.is_discarded() && a.contains("ok")) r.answers.push_back(std::move(a));
  }
  std::stringstream errors;
  errors << std::ifstream(dir / "errors.txt").rdbuf();
  r.errors = errors.str();
  return r;
}

// A press of the left button at a screen point, as script lines (the mouse is the first touch).
inline std::vector<std::string> click_lines(int x, int y) {
  return {"mouse move " + std::to_string(x) + " " + std::to_string(y), "frames 1", "mouse down 0", "frames 2",
          "mouse up 0", "frames 2"};
}

inline int channel_distance(engine::color32 a, engine::color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The share of the pixels of the screen box [x0, x1) x [y0, y1) within `tolerance` of `c`.
inline double share_like(const engine::texture& t, engine::color32 c, int x0, int y0, int x1, int y1,
                         int tolerance = 24) {
  long long like = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all)
      if (channel_distance(t.get_pixel32(x, y), c) <= tolerance) ++like;
  return all ? static_cast<double>(like) / static_cast<double>(all) : 0;
}

}  // namespace test_support
