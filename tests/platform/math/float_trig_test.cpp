// The web build's sine, cosine, tangent and hypotenuse give the desktop C library's results bit
// for bit, over every reduction path: small angles, each quadrant of either sign, the long
// reduction past 120 radians, and the values that are not numbers.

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

// A sweep over the bit patterns of the whole domain, both signs.
TEST(FloatTrig, SineAndCosineEqualTheDesktopLibraryOverASweep) {
  int wrong = 0;
  float first = 0.0f;
  for (std::uint64_t u = 0; u <= 0xffffffffu; u += 1009) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(u));
    const float s = std::sin(x), c = std::cos(x);
    const bool same = std::isnan(s) ? std::isnan(engine::float_sin(x)) && std::isnan(engine::float_cos(x))
                                    : std::bit_cast<std::uint32_t>(engine::float_sin(x)) == std::bit_cast<std::uint32_t>(s) &&
                                          std::bit_cast<std::uint32_t>(engine::float_cos(x)) == std::bit_cast<std::uint32_t>(c);
    if (!same && wrong++ == 0) first = x;
  }
  EXPECT_EQ(wrong, 0) << "first at " << std::hexfloat << first;
}


// The tangent takes the same reduction as the sine, then its own float series, with the odd
// quadrants' -1 / tan and the fold round pi/4; each path and a sweep over the bit patterns.
TEST(FloatTrig, TangentEqualsTheDesktopLibrary) {
  const float inf = std::numeric_limits<float>::infinity();
  const auto same = [](float x) {
    const float want = std::tan(x), got = engine::float_tan(x);
    if (std::isnan(want)) return std::isnan(got);
    return std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want);
  };
  for (float x : {0.0f, -0.0f, 1e-30f, 0x1p-14f, -0x1p-13f, 0.5f, 0.6744f, 0.6745f, -0.7f, 0.785398f, 0.7853982f,
                  1.5707963f, -1.5707964f, 2.3561945f, 3.1415927f, 100.0f, 119.99f, 120.0f, -777.7f, 1e20f, -3.4e38f,
                  inf, -inf, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_TRUE(same(x)) << std::hexfloat << x;
  for (int d = -720; d <= 720; ++d) EXPECT_TRUE(same(static_cast<float>(d) * 0.25f * 0.017453292f)) << d;
  int wrong = 0;
  float first = 0.0f;
  for (std::uint64_t u = 0; u <= 0xffffffffu; u += 997) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(u));
    if (!same(x) && wrong++ == 0) first = x;
  }
  EXPECT_EQ(wrong, 0) << "first at " << std::hexfloat << first;
}

TEST(FloatTrig, HypotEqualsTheDesktopLibrary) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, -0.0f, 1e-40f, 3.0f, -4.0f, 0.1f, 1e19f, 3e38f, -3.4e38f, inf, -inf, nan};
  for (float x : values)
    for (float y : values) {
      const float want = std::hypot(x, y), got = engine::float_hypot(x, y);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << x << ", " << y;
      } else {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << x << ", " << y;
      }
    }
  std::uint32_t seed = 7;
  int wrong = 0;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float x = static_cast<float>(seed >> 8) / 65536.0f - 128.0f;
    seed = seed * 1664525u + 1013904223u;
    const float y = static_cast<float>(seed >> 8) / 65536.0f - 128.0f;
    wrong += std::bit_cast<std::uint32_t>(engine::float_hypot(x, y)) != std::bit_cast<std::uint32_t>(std::hypot(x, y));
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
