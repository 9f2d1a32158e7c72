#include "platform/time/routine_frame_pool.hpp"

#include <array>
#include <new>
#include <utility>

namespace engine::routine_frames {

namespace {

constexpr std::size_t granule = 64;
constexpr std::size_t classes = 32;  // frames up to 2 KiB are kept

struct free_block {
  free_block* next;
};

struct pool {
  std::array<free_block*, classes> lists{};
  pool() = default;
  pool(const pool&) = delete;
  pool& operator=(const pool&) = delete;
  ~pool() {
    for (free_block*& head : lists)
      while (head) ::operator delete(std::exchange(head, head->next));
  }
};

thread_local pool frames;

// The class of a frame size, or classes when it is too big to keep.
std::size_t class_of(std::size_t size) { return size == 0 ? 0 : (size - 1) / granule; }

}  // namespace

void* take(std::size_t size) {
  const std::size_t c = class_of(size);
  if (c >= classes) return ::operator new(size);
  if (free_block* b = frames.lists[c]) {
    frames.lists[c] = b->next;
    return b;
  }
  return ::operator new((c + 1) * granule);
}

void give_back(void* frame, std::size_t size) noexcept {
  const std::size_t c = class_of(size);
  if (c >= classes) {
    ::operator delete(frame);
    return;
  }
  auto* b = static_cast<free_block*>(frame);
  b->next = frames.lists[c];
  frames.lists[c] = b;
}

}  // namespace engine::routine_frames
