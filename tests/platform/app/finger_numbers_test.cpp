#include "platform/app/finger_numbers.hpp"

#include <gtest/gtest.h>

namespace {

// Browsers and touch screens name fingers by ids of their own; the touch list numbers them
// from 0, lowest free first, so the game's pointer indices mean the same on every device.
TEST(FingerNumbers, DeviceIdsBecomeTheLowestFreeNumbersAndKeepThemUntilTheyLift) {
  engine::finger_numbers f;
  EXPECT_EQ(f.down(90017), 0);
  EXPECT_EQ(f.down(-5), 1);
  EXPECT_EQ(f.down(90017), 0) << "a finger already down keeps its number";
  EXPECT_EQ(f.find(-5), 1);
  EXPECT_EQ(f.up(90017), 0);
  EXPECT_EQ(f.find(90017), std::nullopt);
  EXPECT_EQ(f.find(-5), 1) << "the other finger keeps its number when one lifts";
  EXPECT_EQ(f.down(123456789012LL), 0) << "a new finger takes the freed number";
  EXPECT_EQ(f.up(777), std::nullopt) << "a finger never seen going down has no number";
}

TEST(FingerNumbers, PastTheMostFingersANewOneIsLeftOut) {
  engine::finger_numbers f;
  for (int i = 0; i < engine::finger_numbers::most; ++i) EXPECT_EQ(f.down(1000 + i), i);
  EXPECT_EQ(f.down(5000), std::nullopt);
  EXPECT_EQ(f.find(5000), std::nullopt);
  f.up(1003);
  EXPECT_EQ(f.down(5000), 3);
}

}  // namespace
