// The red edges in a real window under Xvfb: they flare when the health bar drops and fade
// within half a second. (The bar eases back to the player's real health, so a low bar cannot be
// held from a script; the low-health beat is not pictured here.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"
#include "support/windowed_script.hpp"

namespace {

// Red well over green and blue: the edge's flare over whatever the level shows there.
bool reddish(engine::color32 c) { return c.r > c.g + 60 && c.r > c.b + 60; }

TEST(HitVignetteWindow, TheEdgesFlareRedWhenTheHealthDropsAndFadeAgain) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto shot = [&](const char* n) { return (dir.path() / n).string(); };
  // The bar drops as a hit makes it drop; the level's enemies are far off this early.
  const std::vector<std::string> lines{
      "frames 5", "click #start_button", "frames 30", "screenshot " + shot("before.png"),
      "set #health_fill Image.fillAmount 0.6", "frames 2", "screenshot " + shot("hit.png"), "frames 40",
      "screenshot " + shot("after.png"), "set #health_fill Image.fillAmount 0.2", "frames 60", "screenshot " + shot("low.png"), "quit"};
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string error;
  auto load = [&](const char* n) {
    auto t = engine::texture::load(shot(n), &error);
    EXPECT_NE(t, nullptr) << error;
    return t;
  };
  const auto before = load("before.png"), hit = load("hit.png"), after = load("after.png");
  ASSERT_TRUE(before && hit && after);
  // The left and right edges half way up, and the middle of the screen.
  for (const int x : {10, 709}) {
    SCOPED_TRACE(x);
    EXPECT_FALSE(reddish(before->get_pixel32(x, 640)));
    EXPECT_TRUE(reddish(hit->get_pixel32(x, 640))) << "no red edge just after the hit";
    EXPECT_FALSE(reddish(after->get_pixel32(x, 640))) << "the red stays after 0.7 s";
  }
  EXPECT_FALSE(reddish(hit->get_pixel32(360, 500))) << "the flare covers the middle of the view";
}

}  // namespace
