/*
 * Checks the rotation conventions and interpolation helpers of the math library, then the bounds
 * and repeatability of its random source. Rotations are compared in two ways: by where they send
 * the forward and up axes, or by the absolute dot product of two quaternions, because q and -q are
 * the same rotation. Angles are in degrees throughout. The tests share only expect_vec and no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/math/math.hpp"
#include "platform/math/random_source.hpp"

using namespace engine;

namespace {
// The tolerance applies to each component by itself, not to the distance between the vectors. A
// failure is reported at these lines rather than at the caller's, so the printed values are what
// tells table rows apart.
void expect_vec(vec3 a, vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathConventions, EulerTurnsTheAxesOfALeftHandedWorld) {
  struct row {
    vec3 angles, forward, up;
  };
  const row rows[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw right
      {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // pitch to look up
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch to look down
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
  };
  for (const auto& r : rows) {
    quat q = euler(r.angles);
    expect_vec(q * axis::forward, r.forward);
    expect_vec(q * axis::up, r.up);
  }
}

TEST(MathConventions, EulerComposesZThenXThenY) {
  quat q = euler(30, 40, 50);
  // A quaternion product applies its rightmost factor first: the turn about forward (50), then
  // about right (30), then about up (40). Swapping any two factors gives another rotation.
  quat manual = angle_axis(40, axis::up) * angle_axis(30, axis::right) * angle_axis(50, axis::forward);
  EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
}

TEST(MathConventions, EulerReadsBackInZeroTo360) {
  // Negative angles come back wrapped, so -10 reads as 350, and 0 must read as 0 because 360
  // itself is excluded.
  const vec3 rows[] = {{10, 20, 30}, {-10, -20, -30}, {80, 350, 5}, {0, 0, 0}, {45, 180, 90}};
  for (vec3 in : rows) {
    vec3 out = to_euler(euler(in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
    }
    // Same rotation back.
    EXPECT_NEAR(std::abs(glm::dot(euler(out), euler(in))), 1.0f, 1e-5f) << in.x << "," << in.y << "," << in.z;
  }
  expect_vec(to_euler(euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
}

// At a pitch of 90 degrees yaw and roll turn about the same line, so the angles read back need not
// be 30 and 20. Comparing two turned axes is enough to fix the whole rotation.
TEST(MathConventions, EulerReadBackNearThePolesKeepsTheRotation) {
  for (float pitch : {90.0f, -90.0f, 89.999f}) {
    quat q = euler(pitch, 30, 20);
    vec3 e = to_euler(q);
    expect_vec(euler(e) * axis::forward, q * axis::forward, 1e-3f);
    expect_vec(euler(e) * axis::up, q * axis::up, 2e-3f);
  }
}

TEST(MathConventions, LookRotation) {
  expect_vec(look_rotation({1, 0, 0}) * axis::forward, {1, 0, 0});
  expect_vec(to_euler(look_rotation({1, 0, 0})), {0, 90, 0}, 1e-3f);
  // Straight up: forward is up, world right stays right.
  quat up = look_rotation({0, 1, 0});
  expect_vec(up * axis::forward, {0, 1, 0});
  expect_vec(up * axis::right, {1, 0, 0});
  // Looking up is a pitch of -90, which reads back as 270.
  expect_vec(to_euler(up), {270, 0, 0}, 1e-3f);
  // The length of 5 shows that the direction need not be normalised.
  quat down = look_rotation({0, -5, 0});
  expect_vec(down * axis::forward, {0, -1, 0});
  EXPECT_EQ(look_rotation({0, 0, 0}), identity_rotation());
}

TEST(MathConventions, InterpolationFamily) {
  EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 2.0f), 10.0f);  // factor clamps
  EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, -1.0f), 0.0f);
  expect_vec(move_towards(vec3{0}, {10, 0, 0}, 3), {3, 0, 0});
  expect_vec(move_towards(vec3{0}, {1, 0, 0}, 3), {1, 0, 0});  // never overshoots
  EXPECT_FLOAT_EQ(move_towards(5.0f, 4.0f, 3.0f), 4.0f);
  EXPECT_NEAR(angle(vec3{1, 0, 0}, vec3{0, 0, -1}), 90.0f, 1e-4f);
  EXPECT_NEAR(angle(vec3{1, 0, 0}, vec3{-1, 0, 0}), 180.0f, 1e-3f);
  // Vector slerp turns the direction and blends the length.
  expect_vec(slerp(vec3{2, 0, 0}, vec3{0, 0, 4}, 0.5f), vec3{std::sqrt(0.5f), 0, std::sqrt(0.5f)} * 3.0f, 1e-3f);
  // Quaternion lerp normalises; slerp between opposite-signed quaternions takes the short way.
  quat a = euler(0, 0, 0), b = euler(0, 90, 0);
  EXPECT_NEAR(glm::length(lerp(a, b, 0.3f)), 1.0f, 1e-6f);
  expect_vec(slerp(a, -b, 0.5f) * axis::forward, euler(0, 45, 0) * axis::forward);
  // Opposite rotations (180 degrees apart): the halfway point is a quarter turn.
  quat c = euler(0, 180, 0);
  // Both ways round are equally short here, so only the size of the turn is checked and not its
  // axis.
  EXPECT_NEAR(angle(slerp(a, c, 0.5f), a), 90.0f, 1e-2f);
}

TEST(RandomSource, BoundsAndRepeatability) {
  random_source a(42), b(42);
  bool hit_lo = false, hit_hi = false;
  for (int i = 0; i < 20000; ++i) {
    // Both sources must make the same calls in the same order, which is why b also draws a float
    // below and throws it away.
    int v = a.range(0, 10);
    EXPECT_EQ(v, b.range(0, 10));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);  // upper bound excluded
    hit_lo |= v == 0;
    hit_hi |= v == 9;
    float f = a.range(1.0f, 2.0f);
    (void)b.range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    // The float range may return its upper bound, unlike the integer range above.
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(hit_lo && hit_hi);
  // An empty integer range returns its bound.
  EXPECT_EQ(a.range(5, 5), 5);
}
