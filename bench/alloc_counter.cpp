#include "bench/alloc_counter.hpp"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

// The executable's code, as the linker marks it.
extern "C" char __executable_start;
extern "C" char etext;

namespace {
std::atomic<std::uint64_t> count{0};
std::atomic<std::uint64_t> own{0};
std::atomic<bool> sorting{false};
thread_local bool walking = false;

bool in_executable(const void* p) {
  const char* c = static_cast<const char*>(p);
  return c >= &__executable_start && c < &etext;
}

bool in_standard_library(const void* p) {
  Dl_info info;
  return dladdr(p, &info) && info.dli_fname && std::strstr(info.dli_fname, "libstdc++");
}

// Whose allocation it is, from operator new's own caller. The standard library's out-of-line
// helpers (a string growing) are looked through to their caller: the unwinder walks our code
// and the standard library's, while it cannot walk the driver's (it skips over those frames).
// A virtual function of ours that ends in a bare tail call to operator new would be missed.
// A return address in our code right after a direct call into our code. The driver reaches
// operator new by tail calls from a GL entry point, which our code calls through a pointer:
// then the return address is ours too, but the call before it is indirect.
bool after_direct_call_into_executable(const void* caller) {
  const auto* r = static_cast<const unsigned char*>(caller);
  if (r[-5] != 0xe8) return false;
  std::int32_t offset = 0;
  std::memcpy(&offset, r - 4, sizeof offset);
  return in_executable(r + offset);
}

bool ours(const void* caller) {
  if (in_executable(caller)) return after_direct_call_into_executable(caller);
  if (!in_standard_library(caller)) return false;
  void* frames[8];
  const int n = backtrace(frames, 8);
  for (int i = 2; i < n; ++i)
    if (!in_standard_library(frames[i])) return in_executable(frames[i]);
  return false;
}

__attribute__((noinline)) void note_allocation(const void* caller) {
  count.fetch_add(1, std::memory_order_relaxed);
  if (!sorting.load(std::memory_order_relaxed) || walking) return;
  walking = true;
  if (ours(caller)) own.fetch_add(1, std::memory_order_relaxed);
  walking = false;
}
}  // namespace

std::uint64_t bench_support::allocations() { return count.load(std::memory_order_relaxed); }
std::uint64_t bench_support::own_allocations() { return own.load(std::memory_order_relaxed); }
void bench_support::sort_allocations(bool on) {
  if (on) {
    // The first walk loads the unwinder; done here so that it is not inside a count.
    void* frames[2];
    (void)backtrace(frames, 2);
  }
  sorting.store(on, std::memory_order_relaxed);
}

void* operator new(std::size_t n) {
  note_allocation(__builtin_return_address(0));
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  note_allocation(__builtin_return_address(0));
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
