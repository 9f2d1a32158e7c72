// --replay in the window: a recording made headless with the mouse alone plays back in a real
// window under Xvfb to the same final state as it does headless.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/store/scratch_folder.hpp"

namespace {

// Runs the game binary through the shell three times: headless from a mouse script to make a
// recording, then two replays of it, one headless and one in a window on a virtual display. Each
// run's output lands in its own scratch file, from which the final hash is read, and the two
// replay hashes must agree. The check here relies on command -v exiting with 0 when xvfb-run is
// found; otherwise the test is skipped.
bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string game() {
  return "'" + std::string(TRACKSHOT_BINARY) + "' --scene '" TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json'";
}

struct outcome {
  int status = -1;
  std::string out;
};

outcome run(const std::string& command, const std::filesystem::path& out_file) {
  outcome o;
  const int rc = std::system((command + " >'" + out_file.string() + "' 2>&1").c_str());
  // The raw status is encoded, so exit code 3 arrives as 768 and is unpacked to 3. A shell ended
  // by a signal gives -1, which fails the checks for 0.
  o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::stringstream text;
  text << std::ifstream(out_file).rdbuf();
  o.out = text.str();
  return o;
}

std::string final_hash(const std::string& out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex("matched the recording over \\d+ frames \\(final hash ([0-9a-f]{16})\\)"))
             ? m[1].str()
             : "";
}

TEST(ReplayWindow, AMouseRecordingReplaysInTheWindowAsItDoesHeadless) {
  if (!have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so no real window can open";
  trackshot_test::scratch_folder dir;
  const auto script = dir.path() / "mouse.txt";
  // The menu's start button is at (360, 384); then a drag with the left button aims.
  std::ofstream(script) << "frames 5\nmouse move 360 384\nframes 1\nmouse down left\nframes 2\nmouse up left\n"
                           "frames 30\nmouse move 300 500\nframes 1\nmouse down left\nframes 3\n"
                           "mouse move 420 600\nframes 3\nmouse up left\nframes 60\nquit\n";
  const auto rec = dir.path() / "mouse.rec";
  const outcome recorded = run(game() + " --headless --data '" + (dir.path() / "data").string() + "' --script '" +
                                   script.string() + "' --record '" + rec.string() + "'",
                               dir.path() / "record.out");
  ASSERT_EQ(recorded.status, 0) << recorded.out;
  std::stringstream file;
  file << std::ifstream(rec).rdbuf();
  ASSERT_NE(file.str().find("\"mouse\""), std::string::npos) << "the mouse is in the recording";

  const outcome headless = run(game() + " --headless --replay '" + rec.string() + "'", dir.path() / "headless.out");
  ASSERT_EQ(headless.status, 0) << headless.out;
  // Gives a display from 100 to 899, so tests running side by side tend to start apart: process
  // 12345 gets 445. The -a option searches on if that one is taken.
  const std::string display = std::to_string(100 + ::getpid() % 800);
  // A window that hangs is ended after 120 seconds with status 124, which the status check turns
  // into a failure.
  const outcome windowed = run("timeout 120 xvfb-run -a -n " + display + " -s '-screen 0 720x1280x24' " + game() +
                                   " --replay '" + rec.string() + "'",
                               dir.path() / "window.out");
  ASSERT_EQ(windowed.status, 0) << windowed.out;
  // A fall back to headless would produce the right hash too, so the hash alone cannot show that a
  // window was used.
  EXPECT_EQ(windowed.out.find("replaying headless"), std::string::npos) << "the window opened: " << windowed.out;
  // Needed before the comparison, as two outputs without a hash would both give an empty string
  // and count as equal.
  EXPECT_FALSE(final_hash(headless.out).empty()) << headless.out;
  EXPECT_EQ(final_hash(windowed.out), final_hash(headless.out)) << windowed.out;
}

}  // namespace
