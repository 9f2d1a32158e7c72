/*
 * Keeps one table shared by all handle targets, so that a handle can tell whether its target still
 * exists. A target takes a slot on construction and returns it on destruction, raising the slot's
 * generation. Lookup yields the target only while both generations agree.
 */
#include "platform/scene/handle.hpp"

#include <vector>

#include "platform/diag/log.hpp"

namespace engine {
namespace {
struct slot_entry {
  handle_target* target = nullptr;
  std::uint32_t generation = 1;
};
struct table {
  std::vector<slot_entry> slots{1};  // slot 0 is the null handle
  std::vector<std::uint32_t> free;
  std::size_t live = 0;
};
table& tbl() {
  static table t;
  return t;
}
std::uint64_t missing_count = 0;

void acquire(handle_target* t, std::uint32_t& slot, std::uint32_t& gen) {
  auto& tb = tbl();
  if (tb.free.empty()) {
    tb.slots.push_back({});
    slot = std::uint32_t(tb.slots.size() - 1);
  } else {
    slot = tb.free.back();
    tb.free.pop_back();
  }
  tb.slots[slot].target = t;
  // Reuse keeps the raised generation, so handles to the slot's previous target do not resolve to
  // the new one.
  gen = tb.slots[slot].generation;
  ++tb.live;
}
}  // namespace

handle_target::handle_target() { acquire(this, slot_, gen_); }
// A copy is a separate target and takes its own slot.
handle_target::handle_target(const handle_target&) { acquire(this, slot_, gen_); }

handle_target::~handle_target() {
  auto& tb = tbl();
  auto& e = tb.slots[slot_];
  e.target = nullptr;
  ++e.generation;  // every handle to this target now reads as null
  tb.free.push_back(slot_);
  --tb.live;
}

// The slot and target stay: if the generation goes from 3 to 4, handles holding 3 read as null and
// new ones copy 4.
void handle_target::renew_handle() noexcept {
  auto& e = tbl().slots[slot_];
  ++e.generation;
  gen_ = e.generation;
}

handle_target* handles::lookup(std::uint32_t slot, std::uint32_t gen) noexcept {
  auto& tb = tbl();
  if (slot == 0 || slot >= tb.slots.size()) return nullptr;
  const auto& e = tb.slots[slot];
  return e.generation == gen ? e.target : nullptr;
}

std::size_t handles::live_count() noexcept { return tbl().live; }

void missing_references::record(const char* what) {
  ++missing_count;
  log::trace(std::string("missing reference: ") + what);
}
std::uint64_t missing_references::count() noexcept { return missing_count; }

}  // namespace engine
