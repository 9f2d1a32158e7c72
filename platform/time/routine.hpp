#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   engine::routine Blink() {
//     while (true) { light.set_active(!light.active_self()); co_await engine::wait_seconds(0.5f); }
//   }
//   start_routine(Blink());
//
// A routine runs at once up to its first wait. `wait_seconds(s)` resumes after s seconds of game
// time (0 resumes on the next frame); `next_frame()` resumes on the next frame. Routines end when
// their owner is disabled, deactivated or destroyed, or when the owner stops them.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/time/routine_frame_pool.hpp"

namespace engine {

class routine_scheduler;

class routine {
 public:
  struct promise_type {
    routine_scheduler* scheduler = nullptr;
    double wake_time = 0;
    std::uint64_t wake_frame = 0;
    routine get_return_object() {
      return routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();
    // Frames come from a pool of recycled frames (routine_frame_pool.hpp).
    static void* operator new(std::size_t size) { return routine_frames::take(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { routine_frames::give_back(frame, size); }
  };
  using handle_type = std::coroutine_handle<promise_type>;

  routine() = default;
  explicit routine(handle_type h) : h_(h) {}
  routine(routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  routine& operator=(routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  routine(const routine&) = delete;
  routine& operator=(const routine&) = delete;
  ~routine() { reset(); }

  [[nodiscard]] handle_type release() { return std::exchange(h_, {}); }
  [[nodiscard]] bool valid() const { return bool(h_); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  handle_type h_;
};

// The id of a started routine, for stop_routine; 0 is no routine.
using routine_id = std::uint64_t;

struct wait_seconds {
  explicit wait_seconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

struct next_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(routine::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace engine
