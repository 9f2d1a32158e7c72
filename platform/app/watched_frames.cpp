#include "platform/app/watched_frames.hpp"

#include <algorithm>
#include <thread>

#include "platform/app/app_window.hpp"

namespace engine {

watched_frames::watched_frames(app_window& window, float frame_dt, std::function<bool()> hold)
    : window_(window),
      frame_(std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frame_dt))),
      next_(clock::now()),
      hold_(std::move(hold)) {}

void watched_frames::after_frame(scene& s) {
  if (closed_ || !show(s)) return;
  while (hold_ && hold_())
    if (!show(s)) return;
}

bool watched_frames::show(scene& s) {
  if (!window_.poll(ignored_)) {
    closed_ = true;
    return false;
  }
  window_.draw(s);
  // After a stall (a dragged window, a debugger) play goes on at real speed rather than racing to catch up.
  const clock::time_point now = clock::now();
  next_ = std::max(next_ + frame_, now - frame_);
  std::this_thread::sleep_until(next_);
  return true;
}

}  // namespace engine
