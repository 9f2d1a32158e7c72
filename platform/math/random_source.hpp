#pragma once
// One seeded random source per scene, so a run with the same seed is the same run.
// Integers: lower bound included, upper excluded. Floats: both bounds included.

#include <cstdint>

namespace engine {

class random_source {
 public:
  explicit random_source(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  // Uniform in [lo, hi); returns lo when hi <= lo.
  [[nodiscard]] int range(int lo, int hi);
  // Uniform in [lo, hi].
  [[nodiscard]] float range(float lo, float hi);
  // Uniform in [0, 1].
  [[nodiscard]] float value();
  [[nodiscard]] std::uint64_t next_u64();

 private:
  std::uint64_t s_[4];
};

}  // namespace engine
