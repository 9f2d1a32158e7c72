// The goal cues in a real window under Xvfb, at the first level's first stop: the counter shows
// the enemies the stop waits for and changes as they fall, and an arrow at the left edge points
// at enemies standing behind the player.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"
#include "support/windowed_script.hpp"

namespace {

// The counter's digits and the arrow: a warm red, well apart from the red hit flash (far less green).
bool cue_red(engine::color32 c) { return c.r > 190 && c.g > 55 && c.g < 150 && c.b < 120; }

long long count_in(const engine::texture& t, int x0, int y0, int x1, int y1) {
  long long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += cue_red(t.get_pixel32(x, y)) ? 1 : 0;
  return n;
}

TEST(GoalCuesWindow, TheCounterFollowsTheStopAndAnArrowPointsAtEnemiesBehind) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto shot = [&](const char* n) { return (dir.path() / n).string(); };
  const std::vector<std::string> lines{
      "frames 5", "click #start_button", "frames 300", "get #enemy_count Text.text", "object #edge_arrow",
      "screenshot " + shot("two.png"),
      // One of the stop's two falls.
      "active /Enemy[0] false", "call #gm GameManager.UpdateEnemy", "frames 2", "get #enemy_count Text.text",
      "screenshot " + shot("one.png"),
      // The rest stand behind the player, to the left.
      "transform /Enemy[1] position [-3, 0, 5]", "transform /Enemy[2] position [-4, 0, 4]",
      "transform /Enemy[3] position [-3.5, 0, 3]", "frames 2", "object #edge_arrow",
      "screenshot " + shot("behind.png"), "quit"};
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), lines.size());
  EXPECT_EQ(run.answers[3]["value"], "2");
  EXPECT_EQ(run.answers[4]["active"], false) << "an arrow while the enemies are in view";
  EXPECT_EQ(run.answers[9]["value"], "1");
  const auto& arrow = run.answers[15];
  ASSERT_EQ(arrow["active"], true) << "no arrow for the enemies behind";
  EXPECT_LT(arrow["position"][0].get<double>(), 120) << "the arrow is not at the left edge";

  std::string error;
  const auto two = engine::texture::load(shot("two.png"), &error);
  const auto one = engine::texture::load(shot("one.png"), &error);
  const auto behind = engine::texture::load(shot("behind.png"), &error);
  ASSERT_TRUE(two && one && behind) << error;
  // The counter's box at the top right (rows count from the bottom).
  const long long ink_two = count_in(*two, 582, 1084, 706, 1176), ink_one = count_in(*one, 582, 1084, 706, 1176);
  EXPECT_GT(ink_two, 40) << "no digit drawn in the counter";
  EXPECT_GT(ink_one, 20) << "no digit drawn in the counter";
  EXPECT_NE(ink_two, ink_one) << "the digit did not change";
  // The arrow's head, just inside the hit flash's strip along the left edge.
  const int y = static_cast<int>(arrow["position"][1].get<double>());
  EXPECT_GT(count_in(*behind, 72, y - 40, 118, y + 40), 150) << "no arrow drawn at the left edge";
  EXPECT_LT(count_in(*one, 72, 600, 118, 680), 20) << "an arrow drawn while the enemies are in view";
}

}  // namespace
