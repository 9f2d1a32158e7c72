#pragma once
// Counters that a save file can hold at any value: adding to them stops at the ends of int
// instead of wrapping, so a cash or level count near the limit stays there.

#include <climits>

namespace engine {

[[nodiscard]] constexpr int saturating_add(int a, long long b) {
  const long long sum = static_cast<long long>(a) + (b > INT_MAX ? INT_MAX : b < INT_MIN ? INT_MIN : b);
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace engine
