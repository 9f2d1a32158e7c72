#pragma once
// Counts heap allocations made through operator new, for benchmarks that must not allocate.

#include <cstdint>

namespace bench_support {
[[nodiscard]] std::uint64_t allocations();
}
