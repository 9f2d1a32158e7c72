// The hands shop in a real window under Xvfb: the menu's hands button opens the panel, a
// purchase equips a new hand, and the panel shows which hand is worn (its glow and its
// preview), the owned hands as cards and the others locked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"
#include "support/windowed_script.hpp"

namespace {

using test_support::channel_distance;

// Slots of the five hand buttons on a 720x1280 screen (centres), their colours, and the glow.
constexpr int slot_x[5] = {150, 360, 570, 255, 465};
constexpr int slot_y[5] = {720, 720, 720, 500, 500};
constexpr engine::color32 hand_colors[5] = {
    {0xc7, 0x9a, 0x7a, 255}, {0x5b, 0x6b, 0x3a, 255}, {0xcf, 0xe6, 0xf5, 255}, {0xc8, 0x40, 0x2a, 255}, {0xd4, 0xaf, 0x37, 255}};
constexpr engine::color32 glow{0xff, 0xd2, 0x4a, 255};
constexpr engine::color32 lock_slate{48, 54, 66, 255};

TEST(ShopWindow, AfterAPurchaseThePanelShowsTheWornHandItsPreviewAndTheLockedOnes) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const std::string shot = (dir.path() / "shop.png").string();
  std::vector<std::string> lines{"key set Cash 2000", "reload", "frames 5"};
  for (const auto& l : test_support::click_lines(360, 230)) lines.push_back(l);  // the menu's hands button
  for (const auto& l : test_support::click_lines(360, 310)) lines.push_back(l);  // buy
  lines.insert(lines.end(), {"frames 2", "screenshot " + shot, "key get ShowHands", "key get Cash", "quit"});
  const auto run = test_support::run_windowed(dir.path(), lines, 3);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_GE(run.answers.size(), 3u);
  const int worn = run.answers[run.answers.size() - 3]["value"].get<int>();
  EXPECT_EQ(run.answers[run.answers.size() - 2]["value"].get<int>(), 1500) << "one purchase at 500";
  ASSERT_GT(worn, 0) << "the purchase put on a new hand";
  ASSERT_LT(worn, 5);
  std::string error;
  const auto t = engine::texture::load(shot, &error);
  ASSERT_NE(t, nullptr) << error;

  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("hand " + std::to_string(i));
    // The glow rims the worn hand's button only.
    const engine::color32 rim = t->get_pixel32(slot_x[i], slot_y[i] + 97);
    EXPECT_EQ(channel_distance(rim, glow) <= 24, i == worn);
    // Owned hands show their colour on a card; the others the padlock's slate.
    const bool owned = i == 0 || i == worn;
    const engine::color32 middle = t->get_pixel32(slot_x[i], slot_y[i] + 18);
    const engine::color32 corner = t->get_pixel32(slot_x[i] - 70, slot_y[i] - 70);
    EXPECT_EQ(channel_distance(middle, hand_colors[i]) <= 24, owned);
    EXPECT_EQ(channel_distance(corner, lock_slate) <= 24, !owned);
  }
  // The preview beside "Wearing" is the worn hand's colour.
  EXPECT_LE(channel_distance(t->get_pixel32(210, 930), hand_colors[worn]), 24);
}

}  // namespace
