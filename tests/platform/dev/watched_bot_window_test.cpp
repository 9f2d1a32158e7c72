// The bot watched in a real window under Xvfb with the workbench open over it (--show --dev):
// it plays the level it plays headless, to the same result at the same game time, and the
// workbench starts over its window.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/store/scratch_folder.hpp"

namespace {

bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct outcome {
  int status = -1;
  std::string out, err;
};

std::string read_all(const std::filesystem::path& p) {
  std::stringstream text;
  text << std::ifstream(p).rdbuf();
  return text.str();
}

outcome run(const std::string& command, const std::filesystem::path& dir, const std::string& name) {
  const auto out = dir / (name + ".out"), err = dir / (name + ".err");
  const int rc = std::system((command + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, read_all(out), read_all(err)};
}

// The bot's result line for the level: {"level": 1, "result": "won", "game_time": ...}.
std::string result_line(const std::string& out) {
  const auto at = out.find("{\"level\"");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(WatchedBotWindow, TheBotWinsUnderAnOpenWorkbenchAsItDoesHeadless) {
  if (!have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so no real window can open";
  trackshot_test::scratch_folder dir;
  const std::string game = "'" + std::string(TRACKSHOT_BINARY) + "' --scene '" TRACKSHOT_SOURCE_DIR
                           "/scenes/game.scene.json' --autoplay --levels 1";
  const outcome headless = run(game + " --headless --data '" + (dir.path() / "a").string() + "'", dir.path(), "headless");
  ASSERT_EQ(headless.status, 0) << headless.out << headless.err;
  const std::string display = std::to_string(100 + ::getpid() % 800);
  const outcome shown = run("timeout 120 xvfb-run -a -n " + display + " -s '-screen 0 720x1280x24' " + game +
                                " --show --dev --data '" + (dir.path() / "b").string() + "'",
                            dir.path(), "shown");
  ASSERT_EQ(shown.status, 0) << shown.out << shown.err;
  EXPECT_EQ(shown.err.find("could not open"), std::string::npos) << "the window opened: " << shown.err;
  EXPECT_EQ(shown.err.find("no workbench"), std::string::npos) << shown.err;
  EXPECT_NE(result_line(headless.out).find("\"won\""), std::string::npos) << headless.out;
  EXPECT_EQ(result_line(shown.out), result_line(headless.out)) << shown.out;
}

}  // namespace
