// The Vault in a real window under Xvfb: the left half of the scratch plate rubbed away with
// the mouse shows the paper and the first digits of the code, the right half is still metal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"
#include "support/windowed_script.hpp"

namespace {

using test_support::share_like;

// The plate on a 720x1280 screen: x 120 to 600, y 740 to 980; the code label inside it, y 771
// to 921; the paper under the cover.
constexpr engine::color32 paper{0xef, 0xe6, 0xcf, 255};
constexpr engine::color32 ink{0x1d, 0x2a, 0x3a, 255};

std::vector<std::string> scratch_left_half(const std::string& shot) {
  std::vector<std::string> lines{"key set Level 7", "key set PickedLevel 7", "reload", "frames 5",
                                 "call #gm GameManager.play", "frames 5", "mouse move 130 975", "frames 1",
                                 "mouse down 0", "frames 1"};
  bool rightward = true;
  for (int y = 975; y >= 745; y -= 22) {
    for (int i = 0; i <= 8; ++i) {
      const int x = rightward ? 130 + 28 * i : 354 - 28 * i;
      lines.push_back("mouse move " + std::to_string(x) + " " + std::to_string(y));
      lines.push_back("frames 1");
    }
    rightward = !rightward;
  }
  lines.insert(lines.end(), {"mouse up 0", "frames 3", "screenshot " + shot, "quit"});
  return lines;
}

TEST(HalfScratchedWindow, TheRubbedHalfShowsThePaperAndTheCodeAndTheOtherHalfStaysCovered) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const std::string shot = (dir.path() / "half.png").string();
  const auto run = test_support::run_windowed(dir.path(), scratch_left_half(shot));
  ASSERT_EQ(run.status, 0) << run.errors;
  for (const auto& a : run.answers) EXPECT_TRUE(a.value("ok", false)) << a.dump();
  std::string error;
  const auto t = engine::texture::load(shot, &error);
  ASSERT_NE(t, nullptr) << error;
  ASSERT_EQ(t->width(), 720);

  // Below the label: plain paper once rubbed, brushed metal where it was not.
  EXPECT_GT(share_like(*t, paper, 140, 748, 340, 766), 0.9) << "the rubbed band shows no paper";
  EXPECT_LT(share_like(*t, paper, 380, 748, 580, 766), 0.05) << "the untouched half is not covered";
  // The first digits show in the rubbed half, none through the cover.
  EXPECT_GT(share_like(*t, ink, 140, 790, 350, 900, 40), 0.03) << "no digits where the code was uncovered";
  EXPECT_LT(share_like(*t, ink, 380, 790, 590, 900, 40), 0.01);
  const engine::color32 metal = t->get_pixel32(480, 860);
  EXPECT_LE(std::abs(metal.r - metal.b), 20) << "the cover is grey metal";
  EXPECT_GT(static_cast<int>(metal.r), 90);
}

}  // namespace
