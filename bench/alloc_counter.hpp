#pragma once
// Counts heap allocations made through operator new, for benchmarks that must not allocate.

#include <cstdint>

namespace bench_support {
[[nodiscard]] std::uint64_t allocations();

// Of those, the ones our own code made: an allocation counts as ours when one of its nearest
// callers lies in the benchmark's executable (our code, the standard library's inlined parts),
// not when all of them lie in a shared library (the GL driver compiling a shader variant). Only
// counted while sorting is on, since telling them apart walks the stack of every allocation.
void sort_allocations(bool on);
[[nodiscard]] std::uint64_t own_allocations();
}  // namespace bench_support
