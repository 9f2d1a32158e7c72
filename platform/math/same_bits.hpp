#pragma once
// Equality bit for bit: -0 differs from 0, and a NaN matches its own copy. A cache that skips
// work when its inputs are the same compares them this way, so skipping never changes a result.

#include <cstring>

#include "platform/math/math.hpp"

namespace engine {

[[nodiscard]] inline bool same_bits(vec3 a, vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
[[nodiscard]] inline bool same_bits(quat a, quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace engine
