// The web build's sine and cosine give the desktop C library's results bit for bit, over every
// reduction path: small angles, each quadrant of either sign, the long reduction past 120
// radians, and the values that are not numbers.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/math/float_trig.hpp"

namespace {

void expect_same(float x) {
  const float s = std::sin(x), c = std::cos(x);
  if (std::isnan(s)) {
    EXPECT_TRUE(std::isnan(engine::float_sin(x))) << x;
    EXPECT_TRUE(std::isnan(engine::float_cos(x))) << x;
    return;
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(engine::float_sin(x)), std::bit_cast<std::uint32_t>(s)) << std::hexfloat << x;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(engine::float_cos(x)), std::bit_cast<std::uint32_t>(c)) << std::hexfloat << x;
}

TEST(FloatTrig, EqualsTheDesktopLibraryOnEveryPath) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float x : {0.0f, -0.0f, 1e-30f, 0x1p-13f, -0x1p-12f, 0.1f, 0.785f, 0.7854f, 1.5707964f, 3.1415927f, -2.5f,
                  4.712389f, 6.2831855f, 119.9f, 120.0f, -120.5f, 1000.0f, 12345.678f, 3.0e8f, -3.4e38f, inf, -inf,
                  std::numeric_limits<float>::quiet_NaN()})
    expect_same(x);
  // Degrees as the scene files give rotations, and a spread of values across the ranges.
  for (int d = -720; d <= 720; ++d) expect_same(static_cast<float>(d) * 0.5f * 0.017453292f);
  std::uint32_t seed = 1;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float unit = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    expect_same(unit * (i % 3 == 0 ? 2.0f : i % 3 == 1 ? 300.0f : 1e6f));
  }
}

}  // namespace
