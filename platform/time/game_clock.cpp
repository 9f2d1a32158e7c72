#include "platform/time/game_clock.hpp"

namespace engine {

int game_clock::begin_frame(float real_delta) {
  ++frame_;
  real_delta_ = real_delta < 0 ? 0 : real_delta;
  real_time_ += real_delta_;
  delta_ = real_delta_ * scale_;
  time_ += delta_;
  accumulator_ += delta_;
  int steps = 0;
  // A small epsilon keeps 0.02 s frames from drifting to zero or two steps by rounding.
  while (accumulator_ + 1e-9 >= fixed_delta_ && steps < max_steps_) {
    accumulator_ -= fixed_delta_;
    ++steps;
  }
  if (steps == max_steps_ && accumulator_ > fixed_delta_) accumulator_ = 0;  // drop a long stall
  return steps;
}

}  // namespace engine
