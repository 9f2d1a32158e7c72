#include "platform/math/float_inverse_trig.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

std::int32_t bits(float f) {
  std::int32_t i;
  std::memcpy(&i, &f, sizeof i);
  return i;
}

float with_bits(std::int32_t i) {
  float f;
  std::memcpy(&f, &i, sizeof f);
  return f;
}

// The top 12 bits of the mantissa kept: w * w is then exact, which the large-argument paths use
// to recover what the square root's rounding lost.
float cut(float f) { return with_bits(bits(f) & static_cast<std::int32_t>(0xfffff000u)); }

// asin(x) = x + x^3 p(x^2) for |x| <= 0.5; this is x^2 p(x^2) given t = x^2.
float asin_series(float t) {
  constexpr float p0 = 1.666675248e-1f, p1 = 7.495297643e-2f, p2 = 4.547037598e-2f, p3 = 2.417951451e-2f,
                  p4 = 4.216630880e-2f;
  return t * (p0 + t * (p1 + t * (p2 + t * (p3 + t * p4))));
}

// The arc cosine's rational fit: r(z) = p(z) / q(z), acos's correction term for z = x^2 or
// z = (1 - |x|) / 2.
float acos_ratio(float z) {
  constexpr float ps0 = 1.6666667163e-01f, ps1 = -3.2556581497e-01f, ps2 = 2.0121252537e-01f,
                  ps3 = -4.0055535734e-02f, ps4 = 7.9153501429e-04f, ps5 = 3.4793309169e-05f;
  constexpr float qs1 = -2.4033949375e+00f, qs2 = 2.0209457874e+00f, qs3 = -6.8828397989e-01f,
                  qs4 = 7.7038154006e-02f;
  const float p = z * (ps0 + z * (ps1 + z * (ps2 + z * (ps3 + z * (ps4 + z * ps5)))));
  const float q = 1.0f + z * (qs1 + z * (qs2 + z * (qs3 + z * qs4)));
  return p / q;
}

}  // namespace

float float_asin(float x) {
  constexpr float pio2_hi = 1.57079637050628662109375f, pio2_lo = -4.37113900018624283e-8f,
                  pio4_hi = 0.785398185253143310546875f;
  const std::int32_t hx = bits(x);
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix == 0x3f800000) return x * pio2_hi + x * pio2_lo;  // +-pi/2
  if (ix > 0x3f800000) return (x - x) / (x - x);          // NaN past +-1 and for NaN
  if (ix < 0x3f000000) {                                   // |x| < 0.5
    if (ix < 0x32000000) return x;                         // |x| < 2^-27
    return x + x * asin_series(x * x);
  }
  // 0.5 <= |x| < 1: asin(x) = pi/2 - 2 asin(sqrt((1 - |x|) / 2)).
  const float t = (1.0f - std::fabs(x)) * 0.5f;
  const float p = asin_series(t);
  const float s = std::sqrt(t);
  float result;
  if (ix >= 0x3F79999A) {  // |x| > 0.975
    result = pio2_hi - (2.0f * (s + s * p) - pio2_lo);
  } else {
    const float w = cut(s);
    const float c = (t - w * w) / (s + w);
    const float pp = 2.0f * s * p - (pio2_lo - 2.0f * c);
    const float q = pio4_hi - 2.0f * w;
    result = pio4_hi - (pp - q);
  }
  return hx > 0 ? result : -result;
}

float float_acos(float x) {
  constexpr float pi = 3.1415925026e+00f, pio2_hi = 1.5707962513e+00f, pio2_lo = 7.5497894159e-08f;
  const std::int32_t hx = bits(x);
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix == 0x3f800000) return hx > 0 ? 0.0f : pi + 2.0f * pio2_lo;
  if (ix > 0x3f800000) return (x - x) / (x - x);  // NaN past +-1 and for NaN
  if (ix < 0x3f000000) {                          // |x| < 0.5
    if (ix <= 0x32800000) return pio2_hi + pio2_lo;  // |x| <= 2^-26
    const float r = acos_ratio(x * x);
    return pio2_hi - (x - (pio2_lo - x * r));
  }
  if (hx < 0) {  // x < -0.5: pi - 2 asin(sqrt((1 + x) / 2))
    const float z = (1.0f + x) * 0.5f;
    const float s = std::sqrt(z);
    const float r = acos_ratio(z);
    const float w = r * s - pio2_lo;
    return pi - 2.0f * (s + w);
  }
  // x > 0.5: 2 asin(sqrt((1 - x) / 2))
  const float z = (1.0f - x) * 0.5f;
  const float s = std::sqrt(z);
  const float df = cut(s);
  const float c = (z - df * df) / (s + df);
  const float r = acos_ratio(z);
  const float w = r * s + c;
  return 2.0f * (df + w);
}

float float_atan(float x) {
  // atan at 0.5, 1, 1.5 and infinity, each as a float and the float left over.
  constexpr float atan_hi[4] = {4.6364760399e-01f, 7.8539812565e-01f, 9.8279368877e-01f, 1.5707962513e+00f};
  constexpr float atan_lo[4] = {5.0121582440e-09f, 3.7748947079e-08f, 3.4473217170e-08f, 7.5497894159e-08f};
  constexpr float at[11] = {3.3333334327e-01f,  -2.0000000298e-01f, 1.4285714924e-01f, -1.1111110449e-01f,
                            9.0908870101e-02f,  -7.6918758452e-02f, 6.6610731184e-02f, -5.8335702866e-02f,
                            4.9768779427e-02f,  -3.6531571299e-02f, 1.6285819933e-02f};
  const std::int32_t hx = bits(x);
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix >= 0x4c000000) {             // |x| >= 2^25
    if (ix > 0x7f800000) return x + x;  // NaN
    return hx > 0 ? atan_hi[3] + atan_lo[3] : -atan_hi[3] - atan_lo[3];
  }
  int id = -1;  // which of atan_hi the argument is folded round; -1: none
  if (ix < 0x3ee00000) {           // |x| < 0.4375
    if (ix < 0x31000000) return x;  // |x| < 2^-29
  } else {
    x = std::fabs(x);
    if (ix < 0x3f300000) {  // 7/16 <= |x| < 11/16
      id = 0;
      x = (2.0f * x - 1.0f) / (2.0f + x);
    } else if (ix < 0x3f980000) {  // 11/16 <= |x| < 19/16
      id = 1;
      x = (x - 1.0f) / (x + 1.0f);
    } else if (ix < 0x401c0000) {  // 19/16 <= |x| < 2.4375
      id = 2;
      x = (x - 1.5f) / (1.0f + 1.5f * x);
    } else {
      id = 3;
      x = -1.0f / x;
    }
  }
  // The series sum_i at[i] z^(i+1), split into its odd and even terms.
  const float z = x * x;
  const float w = z * z;
  const float s1 = z * (at[0] + w * (at[2] + w * (at[4] + w * (at[6] + w * (at[8] + w * at[10])))));
  const float s2 = w * (at[1] + w * (at[3] + w * (at[5] + w * (at[7] + w * at[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const float r = atan_hi[id] - ((x * (s1 + s2) - atan_lo[id]) - x);
  return hx < 0 ? -r : r;
}

float float_atan2(float y, float x) {
  constexpr float pi_o_4 = 7.8539818525e-01f, pi_o_2 = 1.5707963705e+00f, pi = 3.1415927410e+00f,
                  pi_lo = -8.7422776573e-08f;
  const std::int32_t hx = bits(x), hy = bits(y);
  const std::int32_t ix = hx & 0x7fffffff, iy = hy & 0x7fffffff;
  if (ix > 0x7f800000 || iy > 0x7f800000) return x + y;  // NaN
  if (hx == 0x3f800000) return float_atan(y);            // x = 1
  const int m = ((hy >> 31) & 1) | ((hx >> 30) & 2);     // 2 * sign(x) + sign(y)
  if (iy == 0) {
    if (m < 2) return y;  // atan2(+-0, +anything) = +-0
    return m == 2 ? pi : -pi;
  }
  if (ix == 0) return hy < 0 ? -pi_o_2 : pi_o_2;
  if (ix == 0x7f800000) {
    constexpr float both_infinite[4] = {pi_o_4, -pi_o_4, 3.0f * pi_o_4, -3.0f * pi_o_4};
    constexpr float x_infinite[4] = {0.0f, -0.0f, pi, -pi};
    return iy == 0x7f800000 ? both_infinite[m] : x_infinite[m];
  }
  if (iy == 0x7f800000) return hy < 0 ? -pi_o_2 : pi_o_2;
  const std::int32_t k = (iy - ix) >> 23;
  float z;
  if (k > 60) {
    z = pi_o_2 + 0.5f * pi_lo;  // |y / x| > 2^60
  } else if (hx < 0 && k < -60) {
    z = 0.0f;  // |y| / x < -2^60
  } else {
    z = float_atan(std::fabs(y / x));
  }
  switch (m) {
    case 0: return z;
    case 1: return with_bits(bits(z) ^ static_cast<std::int32_t>(0x80000000u));
    case 2: return pi - (z - pi_lo);
    default: return (z - pi_lo) - pi;
  }
}

}  // namespace engine
