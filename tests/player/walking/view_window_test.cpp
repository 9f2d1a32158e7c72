// The first-person view in a real window under Xvfb: the pistol jumps on the frame of a shot and
// is back where it was soon after, and a ladder climb shows the rungs and what lies behind them,
// not a screen filled by the ladder.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"
#include "support/windowed_script.hpp"

namespace {

// The gun's near-neutral blacks (the first level's bricks and floor are dark too, but tinted).
bool gun_metal(engine::color32 c) {
  const int high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
  return high < 64 && high - low < 8;
}

// Scanning down the column from row `from` (rows count from the bottom), the row where three
// gun pixels in a row begin: the top of the gun's outline there (-1 if none).
int gun_top(const engine::texture& t, int x, int from, int to) {
  for (int y = from; y - 2 > to; --y)
    if (gun_metal(t.get_pixel32(x, y)) && gun_metal(t.get_pixel32(x, y - 1)) && gun_metal(t.get_pixel32(x, y - 2)))
      return y;
  return -1;
}

std::shared_ptr<engine::texture> load(const std::string& file) {
  std::string error;
  auto t = engine::texture::load(file, &error);
  EXPECT_NE(t, nullptr) << error;
  return t;
}

TEST(FirstPersonViewWindow, ThePistolKicksOnTheFrameOfAShotAndSettlesBack) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto shot = [&](const char* n) { return (dir.path() / n).string(); };
  // At the first level's first stop; the shot is the firing path's own, without aiming at anyone.
  const std::vector<std::string> lines{"frames 5",       "click #start_button", "frames 300",
                                       "get #player PlayerScript.IsWalking",     "screenshot " + shot("before.png"),
                                       "call #player PlayerScript.Shoot",         "frames 1",
                                       "screenshot " + shot("shot.png"),          "frames 40",
                                       "screenshot " + shot("after.png"),         "quit"};
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_GE(run.answers.size(), 4u);
  ASSERT_EQ(run.answers[3]["value"], false) << "not halted at the stop yet";
  const auto before = load(shot("before.png")), kicked = load(shot("shot.png")), after = load(shot("after.png"));
  ASSERT_TRUE(before && kicked && after);
  // The slide's top edge, in two columns across its width.
  for (const int x : {520, 580}) {
    SCOPED_TRACE(x);
    const int rest = gun_top(*before, x, 720, 180);
    ASSERT_GT(rest, 0) << "no gun in this column";
    ASSERT_LT(rest, 700) << "something dark above the gun";
    EXPECT_GT(gun_top(*kicked, x, 720, 180), rest + 15) << "the muzzle did not climb on the shot";
    EXPECT_NEAR(gun_top(*after, x, 720, 180), rest, 3) << "not back at rest 0.7 s later";
  }
}

// Lit wood of the ladder: dark, red over green over blue.
bool ladder_wood(engine::color32 c) { return c.r < 130 && c.r > c.g && c.g > c.b && c.r - c.b > 25; }

TEST(FirstPersonViewWindow, ALadderClimbShowsTheRungsAndTheWallNotASolidScreen) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  std::vector<std::string> lines{"frames 5", "key set Level 2", "reload", "frames 5", "click #start_button",
                                 "frames 120",
                                 // The first stop's two guards leave; the runner goes on to the ladder.
                                 "active /Enemy[0] false", "active /Enemy[1] false", "call #gm GameManager.UpdateEnemy"};
  // Two pictures on the way up.
  for (const char* n : {"low.png", "high.png"}) {
    lines.push_back(std::string("frames ") + (n[0] == 'l' ? "470" : "20"));
    lines.push_back("object #player");
    lines.push_back("object #ladder_pose");
    lines.push_back("screenshot " + (dir.path() / n).string());
  }
  lines.push_back("quit");
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), lines.size());
  for (int k = 0; k < 2; ++k) {
    const auto& body = run.answers[10 + 4 * k];
    const auto& pose = run.answers[11 + 4 * k];
    SCOPED_TRACE(k == 0 ? "low on the ladder" : "higher up");
    ASSERT_EQ(pose["active"], true) << "not climbing: the player is at " << body["position"].dump();
    const auto picture = load((dir.path() / (k == 0 ? "low.png" : "high.png")).string());
    ASSERT_TRUE(picture);
    // Below the HUD (rows count from the bottom): the ladder may cross the view, never fill it.
    const double wood = [&] {
      long long n = 0, all = 0;
      for (int y = 0; y < 1020; y += 2)
        for (int x = 0; x < 720; x += 2, ++all) n += ladder_wood(picture->get_pixel32(x, y)) ? 1 : 0;
      return static_cast<double>(n) / static_cast<double>(all);
    }();
    EXPECT_LT(wood, 0.45) << "the ladder fills the screen";
    EXPECT_GT(wood, 0.02) << "no rungs in view";
  }
}

}  // namespace
