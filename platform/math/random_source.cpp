#include "platform/math/random_source.hpp"

namespace engine {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void random_source::reseed(std::uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**: small, fast and the same on every platform (std distributions are not).
std::uint64_t random_source::next_u64() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int random_source::range(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo));
  // Rejection keeps the draw uniform for spans that do not divide 2^64.
  const std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % span);
  std::uint64_t r;
  do r = next_u64(); while (r >= limit);
  return int(std::int64_t(lo) + std::int64_t(r % span));
}

float random_source::value() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
  return float(next_u64() >> 40) / float((1u << 24) - 1);
}

float random_source::range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace engine
