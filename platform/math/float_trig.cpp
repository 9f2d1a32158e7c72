#include "platform/math/float_trig.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

struct trig_table {
  double sign[4];  // the sine's sign per quadrant
  double hpi_inv;  // 2 / pi * 2^24
  double hpi;      // pi / 2
  double c0, c1, c2, c3, c4;  // the cosine's polynomial
  double s1, s2, s3;          // the sine's
};

// The second table has the cosine's terms negated, for the quadrants where it changes sign.
constexpr trig_table tables[2] = {
    {{1.0, -1.0, -1.0, 1.0}, 0x1.45F306DC9C883p+23, 0x1.921FB54442D18p0, 0x1p0, -0x1.ffffffd0c621cp-2,
     0x1.55553e1068f19p-5, -0x1.6c087e89a359dp-10, 0x1.99343027bf8c3p-16, -0x1.555545995a603p-3,
     0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
    {{1.0, -1.0, -1.0, 1.0}, 0x1.45F306DC9C883p+23, 0x1.921FB54442D18p0, -0x1p0, 0x1.ffffffd0c621cp-2,
     -0x1.55553e1068f19p-5, 0x1.6c087e89a359dp-10, -0x1.99343027bf8c3p-16, -0x1.555545995a603p-3,
     0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
};

// 4 / pi to 192 bits, in overlapping windows that start a byte apart.
constexpr std::uint32_t inv_pio4[24] = {
    0xa2,       0xa2f9,     0xa2f983,   0xa2f9836e, 0xf9836e4e, 0x836e4e44, 0x6e4e4415, 0x4e441529,
    0x441529fc, 0x1529fc27, 0x29fc2757, 0xfc2757d1, 0x2757d1f5, 0x57d1f534, 0xd1f534dd, 0xf534ddc0,
    0x34ddc0db, 0xddc0db62, 0xc0db6295, 0xdb629599, 0x6295993c, 0x95993c43, 0x993c4390, 0x3c439041};
constexpr double pi63 = 0x1.921FB54442D18p-62;  // pi / 2^63

std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
std::uint32_t abs_top12(float f) { return (bits(f) >> 20) & 0x7ff; }

std::uint64_t bits64(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// a + b as the rounded sum and the exact error left over.
double two_sum(double a, double b, double* error) {
  const double s = a + b;
  const double b_part = s - a;
  *error = (a - (s - b_part)) + (b - b_part);
  return s;
}

// a * b as the rounded product and the exact error, each factor split into halves of 26 bits.
double two_product(double a, double b, double* error) {
  constexpr double splitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ca = splitter * a, cb = splitter * b;
  const double a_hi = ca - (ca - a), b_hi = cb - (cb - b);
  const double a_lo = a - a_hi, b_lo = b - b_hi;
  *error = ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo;
  return p;
}

// a + b rounded to odd: an inexact sum keeps the neighbour whose last bit is 1.
double add_to_odd(double a, double b) {
  double error = 0.0;
  const double s = two_sum(a, b, &error);
  std::uint64_t u = bits64(s);
  if (error == 0.0 || (u & 1) != 0) return s;
  u += (error > 0.0) == (s > 0.0) ? 1 : -1;  // one unit away from zero or toward it
  double odd;
  std::memcpy(&odd, &u, sizeof odd);
  return odd;
}

// a * b + c rounded once, as a fused multiply-add gives it, from plain double steps (the exact
// product and sum, their tail rounded to odd, then one rounding to nearest). WebAssembly has no
// fused instruction and its C library's fma works in integers, many times slower. Each step
// must round on its own: a compiler may fuse them only for a processor with the instruction,
// and neither WebAssembly nor the desktop build's baseline x86-64 has it.
double fused(double a, double b, double c) {
  double product_error = 0.0, sum_error = 0.0;
  const double product = two_product(a, b, &product_error);
  const double sum = two_sum(c, product, &sum_error);
  return sum + add_to_odd(sum_error, product_error);
}

// a * b + c, fused or in two plain steps.
template <bool fuse>
double multiply_add(double a, double b, double c) {
  if constexpr (fuse) return fused(a, b, c);
  return a * b + c;
}

// Even n: the sine's odd polynomial in x; odd n: the cosine's even one, in double. Fused, each
// step is one multiply-add, as the desktop library runs them on a processor that has the
// instruction.
template <bool fuse>
double poly_in_double(double x, double x2, const trig_table& p, int n) {
  if ((n & 1) == 0) {
    const double x3 = x * x2;
    const double s1 = multiply_add<fuse>(x2, p.s3, p.s2);
    const double x7 = x3 * x2;
    const double s = multiply_add<fuse>(x3, p.s1, x);
    return multiply_add<fuse>(x7, s1, s);
  }
  const double x4 = x2 * x2;
  const double c2 = multiply_add<fuse>(x2, p.c4, p.c3);
  const double c1 = multiply_add<fuse>(x2, p.c1, p.c0);
  const double x6 = x4 * x2;
  const double c = multiply_add<fuse>(x4, p.c2, c1);
  return multiply_add<fuse>(x6, c2, c);
}

// The polynomial rounded to float. The plain steps land within a few units in the double's last
// place of the fused ones (every term is smaller than the result, |x| <= pi/4), so when the
// float rounding is the same a good way to either side of the plain result, it is the fused
// result's rounding too; only near a float's rounding boundary (about once in 30,000) do the
// slower fused steps decide. (Over all 2^32 inputs the plain steps alone happen to round as the
// fused ones; the check keeps that from resting on a sweep.)
float poly(double x, double x2, const trig_table& p, int n) {
  const double quick = poly_in_double<false>(x, x2, p, n);
  const double margin = std::fabs(quick) * 0x1p-40;
  const float below = static_cast<float>(quick - margin), above = static_cast<float>(quick + margin);
  if (below == above) return below;
  return static_cast<float>(poly_in_double<true>(x, x2, p, n));
}

// |x| < 120: x - n * pi / 2 with n rounded through a scaled integer.
double reduce_fast(double x, const trig_table& p, int* n) {
  const double r = x * p.hpi_inv;
  *n = (static_cast<std::int32_t>(r) + 0x800000) >> 24;
  return fused(-static_cast<double>(*n), p.hpi, x);
}

// Any finite |x| >= 120: the product with 4 / pi in fixed point, keeping the bits that matter.
double reduce_large(std::uint32_t xi, int* np) {
  const std::uint32_t* arr = &inv_pio4[(xi >> 26) & 15];
  const int shift = (xi >> 23) & 7;
  xi = (xi & 0xffffff) | 0x800000;
  xi <<= shift;
  std::uint64_t res0 = xi * arr[0];
  const std::uint64_t res1 = static_cast<std::uint64_t>(xi) * arr[4];
  const std::uint64_t res2 = static_cast<std::uint64_t>(xi) * arr[8];
  res0 = (res2 >> 32) | (res0 << 32);
  res0 += res1;
  const std::uint64_t n = (res0 + (1ull << 61)) >> 62;
  res0 -= n << 62;
  *np = static_cast<int>(n);
  return static_cast<double>(static_cast<std::int64_t>(res0)) * pi63;
}

// sin (cos_shift 0) or cos (cos_shift 1) of y.
float sin_or_cos(float y, int cos_shift) {
  double x = y;
  if (abs_top12(y) < abs_top12(0x1.921FB6p-1f)) {  // |y| < pi / 4
    if (abs_top12(y) < abs_top12(0x1p-12f)) return cos_shift ? 1.0f : y;
    return poly(x, x * x, tables[0], cos_shift);
  }
  int n = 0;
  int quadrant = 0;  // picks the sign and the table; n picks the polynomial
  if (abs_top12(y) < abs_top12(120.0f)) {
    x = reduce_fast(x, tables[0], &n);
    quadrant = n;
  } else if (abs_top12(y) < abs_top12(INFINITY)) {
    const std::uint32_t xi = bits(y);
    x = reduce_large(xi, &n);
    quadrant = n + static_cast<int>(xi >> 31);
  } else {
    return y - y;  // NaN for infinity and NaN
  }
  const trig_table& p = tables[(quadrant & 2) ? 1 : 0];
  return poly(x * tables[0].sign[quadrant & 3], x * x, p, n ^ cos_shift);
}

// The tangent's reduction: x - n * pi / 2 with a separate multiply and subtract (the desktop
// library has no fused version of its tangent), split into a float and the float left over.
int reduce_for_tan(float x, float* hi, float* lo) {
  double r = 0.0;
  int n = 0;
  if (abs_top12(x) < abs_top12(120.0f)) {
    const double q = static_cast<double>(x) * tables[0].hpi_inv;
    n = (static_cast<std::int32_t>(q) + 0x800000) >> 24;
    const double step = n * tables[0].hpi;
    r = static_cast<double>(x) - step;
  } else {
    const std::uint32_t xi = bits(x);
    r = reduce_large(xi, &n);
    if (xi >> 31) r = -r;
  }
  *hi = static_cast<float>(r);
  *lo = static_cast<float>(r - static_cast<double>(*hi));
  return n;
}

float with_bits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// The tangent's series on [-pi/4, pi/4], in float: x + y is the reduced angle, odd = -1 asks for
// -1 / tan (the odd quadrants). Near pi/4 it works from pi/4 - x, where the series converges
// faster.
float tan_kernel(float x, float y, int odd) {
  constexpr float pio4 = 7.8539812565e-01f, pio4lo = 3.7748947079e-08f;
  constexpr float t[13] = {3.3333334327e-01f,  1.3333334029e-01f, 5.3968254477e-02f, 2.1869488060e-02f,
                           8.8632395491e-03f,  3.5920790397e-03f, 1.4562094584e-03f, 5.8804126456e-04f,
                           2.4646313977e-04f,  7.8179444245e-05f, 7.1407252108e-05f, -1.8558637748e-05f,
                           2.5907305826e-05f};
  const std::int32_t hx = static_cast<std::int32_t>(bits(x));
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix < 0x39000000) {  // |x| < 2^-13
    if ((ix | (odd + 1)) == 0) return 1.0f / std::fabs(x);
    return odd == 1 ? x : -1.0f / x;
  }
  const bool near_pio4 = ix >= 0x3f2ca140;  // |x| >= 0.6744
  if (near_pio4) {
    if (hx < 0) {
      x = -x;
      y = -y;
    }
    const float z = pio4 - x;
    const float w = pio4lo - y;
    x = z + w;
    y = 0.0f;
    if (std::fabs(x) < 0x1p-13f) return static_cast<float>((1 - ((hx >> 30) & 2)) * odd) * (1.0f - static_cast<float>(2 * odd) * x);
  }
  const float z = x * x;
  const float w = z * z;
  float r = t[1] + w * (t[3] + w * (t[5] + w * (t[7] + w * (t[9] + w * t[11]))));
  float v = z * (t[2] + w * (t[4] + w * (t[6] + w * (t[8] + w * (t[10] + w * t[12])))));
  float s = z * x;
  r = y + z * (s * (r + v) + y);
  r += t[0] * s;
  const float sum = x + r;
  if (near_pio4) {
    v = static_cast<float>(odd);
    return static_cast<float>(1 - ((hx >> 30) & 2)) * (v - 2.0f * (x - (sum * sum / (sum + v) - r)));
  }
  if (odd == 1) return sum;
  // -1 / (x + r) to full precision: both parts cut to their top 12 bits and corrected.
  const float zh = with_bits(bits(sum) & 0xfffff000u);
  v = r - (zh - x);
  const float a = -1.0f / sum;
  const float th = with_bits(bits(a) & 0xfffff000u);
  s = 1.0f + th * zh;
  return th + a * (s + th * v);
}

}  // namespace

float float_sin(float x) { return sin_or_cos(x, 0); }
float float_cos(float x) { return sin_or_cos(x, 1); }

float float_tan(float x) {
  const std::uint32_t ix = bits(x) & 0x7fffffff;
  if (ix <= 0x3f490fda) return tan_kernel(x, 0.0f, 1);  // |x| <= pi / 4
  if (ix >= 0x7f800000) return x - x;                   // NaN for infinity and NaN
  float hi = 0.0f, lo = 0.0f;
  const int n = reduce_for_tan(x, &hi, &lo);
  return tan_kernel(hi, lo, 1 - ((n & 1) << 1));
}

float float_hypot(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    if (std::isinf(x) || std::isinf(y)) return INFINITY;
    return x + y;
  }
  const double sum = static_cast<double>(x) * x + static_cast<double>(y) * y;
  return static_cast<float>(std::sqrt(sum));
}

}  // namespace engine
