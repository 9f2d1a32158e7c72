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

// Even n: the sine's odd polynomial in x; odd n: the cosine's even one. Each step is one fused
// multiply-add, as the desktop library runs them on a processor that has the instruction.
float poly(double x, double x2, const trig_table& p, int n) {
  if ((n & 1) == 0) {
    const double x3 = x * x2;
    const double s1 = std::fma(x2, p.s3, p.s2);
    const double x7 = x3 * x2;
    const double s = std::fma(x3, p.s1, x);
    return static_cast<float>(std::fma(x7, s1, s));
  }
  const double x4 = x2 * x2;
  const double c2 = std::fma(x2, p.c4, p.c3);
  const double c1 = std::fma(x2, p.c1, p.c0);
  const double x6 = x4 * x2;
  const double c = std::fma(x4, p.c2, c1);
  return static_cast<float>(std::fma(x6, c2, c));
}

// |x| < 120: x - n * pi / 2 with n rounded through a scaled integer.
double reduce_fast(double x, const trig_table& p, int* n) {
  const double r = x * p.hpi_inv;
  *n = (static_cast<std::int32_t>(r) + 0x800000) >> 24;
  return std::fma(-static_cast<double>(*n), p.hpi, x);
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

}  // namespace

float float_sin(float x) { return sin_or_cos(x, 0); }
float float_cos(float x) { return sin_or_cos(x, 1); }

}  // namespace engine
