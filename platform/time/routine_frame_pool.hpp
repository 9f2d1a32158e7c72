#pragma once
// Storage for routines' coroutine frames. A frame that ends goes back to a free list of its size
// class and the next routine of that size takes it, so starting a routine (a wait at every
// patrol point, a burst per volley) costs no heap allocation once as many have run at once
// before. Frames larger than the biggest class come from the heap as usual. Lists are per
// thread; what a thread kept is freed when it ends.

#include <cstddef>

namespace engine::routine_frames {

[[nodiscard]] void* take(std::size_t size);
void give_back(void* frame, std::size_t size) noexcept;

}  // namespace engine::routine_frames
