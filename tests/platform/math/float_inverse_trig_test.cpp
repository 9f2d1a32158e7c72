// The web build's arc sine, arc cosine and arc tangents give the desktop C library's results bit
// for bit: each function's branch points and special values, then a sweep over the bit patterns
// of its whole domain (every 499th float, both signs).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/float_inverse_trig.hpp"

namespace {

bool same_bits(float got, float want) {
  if (std::isnan(want)) return std::isnan(got);
  return std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want);
}

struct one_argument {
  const char* name;
  float (*ours)(float);
  float (*library)(float);
};

const one_argument functions[] = {
    {"asin", engine::float_asin, [](float x) { return std::asin(x); }},
    {"acos", engine::float_acos, [](float x) { return std::acos(x); }},
    {"atan", engine::float_atan, [](float x) { return std::atan(x); }},
};

TEST(FloatInverseTrig, EachFunctionEqualsTheDesktopLibrary) {
  const float inf = std::numeric_limits<float>::infinity();
  // Where the functions change method: 2^-27 / 2^-26, 0.4375, 0.5, 11/16, 0.975, 19/16, 2.4375,
  // 2^25, and the domain's ends.
  const std::vector<float> edges = {0.0f,       -0.0f,       1e-40f,   0x1p-30f, 0x1.fffffep-28f, 0x1p-27f, 0x1p-26f,
                                    0x1.000002p-26f, 0.4375f, 0.4374999f, 0.5f,     0.49999997f,  0.6875f,  0.975f,
                                    0.97500002f, 0.99999994f, 1.0f,     1.0000001f, 1.1875f,      2.4375f,  3.0f,
                                    0x1p25f,    1e30f,       inf,        std::numeric_limits<float>::quiet_NaN()};
  for (const auto& f : functions) {
    for (float e : edges)
      for (float x : {e, -e}) EXPECT_TRUE(same_bits(f.ours(x), f.library(x))) << f.name << " " << std::hexfloat << x;
    int wrong = 0;
    float first = 0.0f;
    for (std::uint64_t u = 0; u <= 0xffffffffu; u += 499) {
      const float x = std::bit_cast<float>(static_cast<std::uint32_t>(u));
      if (!same_bits(f.ours(x), f.library(x)) && wrong++ == 0) first = x;
    }
    EXPECT_EQ(wrong, 0) << f.name << ": first at " << std::hexfloat << first;
  }
}

// atan2 in every quadrant and on every axis, with the zeros, infinities and ratios past 2^60
// that skip the arc tangent, then angles of a spread of points as the game's aim and look use it.
TEST(FloatInverseTrig, Atan2EqualsTheDesktopLibrary) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, -0.0f, 1e-40f, 1e-20f, 0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 1e20f, -1e25f, inf, -inf, nan};
  for (float y : values)
    for (float x : values)
      EXPECT_TRUE(same_bits(engine::float_atan2(y, x), std::atan2(y, x))) << std::hexfloat << y << ", " << x;
  std::uint32_t seed = 3;
  int wrong = 0;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  };
  for (int i = 0; i < 1000000; ++i) {
    const float scale = i % 4 == 0 ? 1e-3f : i % 4 == 1 ? 1.0f : i % 4 == 2 ? 100.0f : 1e6f;
    const float y = next() * scale, x = next() * (i % 7 == 0 ? scale * 1e4f : scale);
    wrong += !same_bits(engine::float_atan2(y, x), std::atan2(y, x));
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
